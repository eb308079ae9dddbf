#!/usr/bin/python3
"""The shipped Flitterpane.scr, read back with pefile (Debian's python3-pefile,
so /usr/bin/python3): a 64-bit GUI executable with ASLR, high-entropy VA and
NX, importing only DLLs every Windows has, with its version record, the name
the screen-saver settings show and a DPI-aware manifest.

    check_scr.py SCR"""

import os
import sys
import xml.etree.ElementTree as ElementTree

import pefile

# Windows' own DLLs. A C++ runtime DLL here (libstdc++-6, libgcc_s_seh-1,
# libwinpthread-1) would stop a copied .scr from starting on a bare Windows.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "ole32.dll",
               "oleaut32.dll", "msimg32.dll", "windowscodecs.dll", "advapi32.dll"}
SIZE_BUDGET = 128 * 1024
RT_STRING, RT_MANIFEST = 6, 24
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
                "FileVersion": "1.00", "ProductVersion": "1.00"}
    for key, value in expected.items():
        check(strings.get(key) == value, f"{key} is {strings.get(key)!r}, not {value!r}")


def check_name_string(pe):
    # Entry 1 is in the first block of sixteen strings, resource id 1.
    names = [block.directory.strings.get(1) for block in resources(pe, RT_STRING)
             if block.id == 1]
    check(names == ["Flitterpane"], f"string 1 is {names}, not \"Flitterpane\"")


def check_manifest(pe):
    manifests = resources(pe, RT_MANIFEST)
    check(len(manifests) == 1 and manifests[0].id == 1, "no manifest with resource id 1")
    if not manifests:
        return
    data = manifests[0].directory.entries[0].data.struct
    root = ElementTree.fromstring(pe.get_data(data.OffsetToData, data.Size))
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
    check_manifest(pe)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
