/*
 * Measures the window in twips and reports each change of an image to the host, which ignores
 * hidden ones, so loading the frame holders draws nothing.
 */
#include "host/host.h"
#include "host/twips.h"

namespace host {

// Asks the platform on each call, so the flight's limits follow a resize.
float Form::ScaleWidth() const {
  Platform& platform = host_->platform();
  return static_cast<float>(platform.InnerSize().width) * platform.TwipsPerPixel();
}

float Form::ScaleHeight() const {
  Platform& platform = host_->platform();
  return static_cast<float>(platform.InnerSize().height) * platform.TwipsPerPixel();
}

void Form::Show() {
  if (host_->window_destroyed()) return;
  host_->platform().ShowWindow();
}

void Image::Picture(host::Picture picture) {
  picture_ = picture;
  // An empty picture leaves the size alone; 50 pixels at 15 twips each make 750.
  if (const PictureImage* image = picture.Image()) {
    const float twips_per_pixel =
        form_ ? form_->host_->platform().TwipsPerPixel() : TwipsPerPixelAt(kDefaultDpi);
    width_ = static_cast<float>(image->width) * twips_per_pixel;
    height_ = static_cast<float>(image->height) * twips_per_pixel;
  }
  if (form_) form_->host_->ImageChanged(*this);
}

void Image::Left(float twips) {
  left_ = twips;
  if (form_) form_->host_->ImageChanged(*this);
}

void Image::Top(float twips) {
  top_ = twips;
  if (form_) form_->host_->ImageChanged(*this);
}

}  // namespace host
