#!/usr/bin/python3
"""The shipped Flitterpane.scr, read back with pefile (Debian's python3-pefile,
so /usr/bin/python3): a 64-bit GUI executable with ASLR, high-entropy VA and
NX, importing only DLLs every Windows has, with its version record, the name
the screen-saver settings show, the butterfly as its icon and a DPI-aware
manifest.

    check_scr.py SCR"""

import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pefile

# Windows' own DLLs. A C++ runtime DLL here (libstdc++-6, libgcc_s_seh-1,
# libwinpthread-1) would stop a copied .scr from starting on a bare Windows.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "ole32.dll",
               "oleaut32.dll", "msimg32.dll", "windowscodecs.dll", "advapi32.dll"}
SIZE_BUDGET = 128 * 1024
RT_ICON, RT_STRING, RT_GROUP_ICON, RT_MANIFEST = 3, 6, 14, 24
ICON_SIZES = [16, 32, 48, 256]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
WINDOWS_SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
WINDOWS_SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def resources(pe, type_id):
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return []
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            return entry.directory.entries
    return []


def check_headers(pe):
    check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"],
          "not an x86-64 image")
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          "not the GUI subsystem")
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"):
        check(flags & pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_" + name],
              f"{name} is off")


def check_imports(pe):
    dlls = sorted(entry.dll.decode() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    print("imports:", ", ".join(dlls))
    others = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
    check(not others, f"imports DLLs Windows does not have: {others}")


def check_version(pe):
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        check(False, "no version record")
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    check((fixed.FileVersionMS, fixed.FileVersionLS) == (0x10000, 0), "FILEVERSION is not 1,0,0,0")
    check((fixed.ProductVersionMS, fixed.ProductVersionLS) == (0x10000, 0),
          "PRODUCTVERSION is not 1,0,0,0")
    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    expected = {"ProductName": "Flitterpane", "InternalName": "Flitterpane",
                "FileVersion": "1.00", "ProductVersion": "1.00",
                "FileDescription": "Flitterpane screen saver",
                "CompanyName": "The Flitterpane developers",
                "LegalCopyright": "\u00a9 2026 the Flitterpane developers"}
    for key, value in expected.items():
        check(strings.get(key) == value, f"{key} is {strings.get(key)!r}, not {value!r}")


def check_name_string(pe):
    # Entry 1 is in the first block of sixteen strings, resource id 1.
    names = [block.directory.strings.get(1) for block in resources(pe, RT_STRING)
             if block.id == 1]
    check(names == ["Flitterpane"], f"string 1 is {names}, not \"Flitterpane\"")


def resource_data(pe, entry):
    data = entry.directory.entries[0].data.struct
    return pe.get_data(data.OffsetToData, data.Size)


def icon_rgba(image):
    """The side and the R, G, B, A bytes, top row first, of one icon image:
    a PNG, or a DIB of 32-bit bottom-up rows (its height counts the mask too)."""
    if image.startswith(PNG_SIGNATURE):
        width, height = struct.unpack(">II", image[16:24])
        check(width == height, f"a PNG icon of {width} x {height}")
        return width, subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=image,
                                     capture_output=True, check=True).stdout
    header, width, height, _, bits = struct.unpack("<IiiHH", image[:16])
    check((header, height, bits) == (40, 2 * width, 32),
          f"an icon DIB with a {header}-byte header, {width} x {height}, {bits} bits a pixel")
    row = 4 * width
    rows = [image[header + row * r:header + row * (r + 1)] for r in reversed(range(width))]
    bgra = b"".join(rows)
    rgba = bytearray(len(bgra))
    rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4] = bgra[2::4], bgra[1::4], bgra[0::4], bgra[3::4]
    return width, bytes(rgba)


def check_butterfly(side, rgba):
    """Transparent corners, an opaque shape across most of the picture that
    is its own mirror image, and mostly orange (also where a small size mixes
    it with the black veins: the hue, not the brightness)."""
    alpha = [rgba[i] for i in range(3, len(rgba), 4)]
    def at(x, y):
        return alpha[y * side + x]
    corners = [at(0, 0), at(side - 1, 0), at(0, side - 1), at(side - 1, side - 1)]
    check(corners == [0] * 4, f"{side} px icon: corners' alpha {corners}, not transparent")
    opaque = [i for i, a in enumerate(alpha) if a == 255]
    share = len(opaque) / len(alpha)
    check(0.25 < share < 0.75, f"{side} px icon: {share:.0%} of it opaque")
    columns = [i % side for i in opaque]
    if columns:
        check(max(columns) - min(columns) + 1 >= 0.8 * side,
              f"{side} px icon: the opaque part not across most of it")
    unlike = sum(abs(at(x, y) - at(side - 1 - x, y)) > 128 for y in range(side) for x in range(side))
    check(unlike <= 0.03 * len(alpha), f"{side} px icon: not its own mirror image")
    def orange(i):
        red, green, blue = rgba[4 * i:4 * i + 3]
        return red >= 0x60 and 0.3 * red <= green <= 0.75 * red and blue < 0.3 * red
    count = sum(map(orange, opaque))
    check(count >= len(opaque) / 2, f"{side} px icon: {count} of {len(opaque)} opaque "
          "pixels orange")


def check_icon(pe):
    # Explorer shows the first icon group; its entries name the RT_ICON images.
    groups = resources(pe, RT_GROUP_ICON)
    check([group.id for group in groups] == [1], "not one icon group, id 1")
    if not groups:
        return
    group = resource_data(pe, groups[0])
    reserved, kind, count = struct.unpack("<HHH", group[:6])
    check((reserved, kind) == (0, 1), "the icon group is not an icon's")
    images = {entry.id: entry for entry in resources(pe, RT_ICON)}
    sizes = []
    for i in range(count):
        width, height, _, _, _, bits, _, image_id = struct.unpack(
            "<BBBBHHIH", group[6 + 14 * i:6 + 14 * (i + 1)])
        side = width or 256
        sizes.append(side)
        check(height == width and bits == 32, f"icon {i}: {width} x {height}, {bits} bits")
        if image_id not in images:
            check(False, f"icon {i}: no image {image_id}")
            continue
        decoded_side, rgba = icon_rgba(resource_data(pe, images[image_id]))
        check(decoded_side == side, f"icon {i}: the group says {side} px, the image "
              f"{decoded_side}")
        check_butterfly(decoded_side, rgba)
    check(sizes == ICON_SIZES, f"icon sizes {sizes}, not {ICON_SIZES}")


def check_manifest(pe):
    manifests = resources(pe, RT_MANIFEST)
    check(len(manifests) == 1 and manifests[0].id == 1, "no manifest with resource id 1")
    if not manifests:
        return
    root = ElementTree.fromstring(resource_data(pe, manifests[0]))
    awareness = [e.text for e in root.iter(WINDOWS_SETTINGS_2016 + "dpiAwareness")]
    aware = [e.text for e in root.iter(WINDOWS_SETTINGS_2005 + "dpiAware")]
    check(awareness == ["PerMonitorV2, PerMonitor"], f"dpiAwareness is {awareness}")
    check(aware == ["true/pm"], f"dpiAware (the fallback before Windows 10) is {aware}")


def main():
    path = sys.argv[1]
    size = os.path.getsize(path)
    print(f"{os.path.basename(path)}: {size} bytes")
    check(size <= SIZE_BUDGET, f"{size} bytes, over the budget of {SIZE_BUDGET}")
    pe = pefile.PE(path)
    check_headers(pe)
    check_imports(pe)
    check_version(pe)
    check_name_string(pe)
    check_icon(pe)
    check_manifest(pe)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
