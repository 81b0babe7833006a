/*
 * Keeps a window-sized image in the visual's own pixel format and sends parts of it to an X
 * drawable. present converts new pixels into the image and hands over to repaint, which can also
 * resend old content by itself. The image lives in memory shared with the X server if that can be
 * set up, otherwise in ordinary memory sent with each put. The server reads shared memory some
 * time after the request, so unread_ lists the areas already sent, and present waits before
 * overwriting one of them.
 */
#include "platform/x11/X11Blitter.h"

#include "platform/shared/SurfaceCopy.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Converts one 8-bit channel to a field of the visual's pixel format.
struct Channel {
    int shift = 0, bits = 8;
    // A mask of 0xf800 gives shift 11 and 5 bits; a zero mask keeps the defaults.
    explicit Channel(unsigned long mask) {
        if (mask) {
            shift = std::countr_zero(mask);
            bits = std::popcount(mask);
        }
    }
    unsigned long place(unsigned value) const {
        // Narrow fields drop the low bits: 255 in 5 bits at shift 11 is 31 << 11 = 0xf800. Wider
        // fields take the value in their top 8 bits, so 10 bits at shift 20 shift it by 22.
        return bits >= 8 ? static_cast<unsigned long>(value) << (shift + bits - 8)
                         : static_cast<unsigned long>(value >> (8 - bits)) << shift;
    }
};

} // namespace

X11Blitter::X11Blitter(Display* display, Drawable target, Visual* visual, int depth, int width,
                       int height, bool trySharedMemory)
    : display_(display), target_(target), visual_(visual), depth_(depth),
      width_(std::max(width, 1)), height_(std::max(height, 1)) {
    gc_ = XCreateGC(display_, target_, 0, nullptr);
    // Any failure on the shared path falls through to the plain image.
    if (trySharedMemory && XShmQueryExtension(display_) && attachSharedMemory())
        return;
    image_ = XCreateImage(display_, visual_, depth_, ZPixmap, 0, nullptr, width_, height_, 32, 0);
    if (image_) {
        // From calloc because XDestroyImage releases the pixels with the C library's free. If this
        // fails, image_ stays null and both present and repaint do nothing.
        image_->data = static_cast<char*>(std::calloc(image_->bytes_per_line, height_));
        if (!image_->data) {
            XDestroyImage(image_);
            image_ = nullptr;
        }
    }
}

bool X11Blitter::attachSharedMemory() {
    image_ =
        XShmCreateImage(display_, visual_, depth_, ZPixmap, nullptr, &segment_, width_, height_);
    if (!image_)
        return false;
    segment_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
    if (segment_.shmid >= 0) {
        void* address = shmat(segment_.shmid, nullptr, 0);
        if (address != reinterpret_cast<void*>(-1)) {
            segment_.shmaddr = image_->data = static_cast<char*>(address);
            segment_.readOnly = False;
            xcb_connection_t* connection = XGetXCBConnection(display_);
            segment_.shmseg = xcb_generate_id(connection);
            // Attached through xcb so that a refusal, as from a server on another machine, comes
            // back here instead of reaching Xlib's error handler, which by default ends the
            // process.
            xcb_void_cookie_t cookie =
                xcb_shm_attach_checked(connection, static_cast<xcb_shm_seg_t>(segment_.shmseg),
                                       static_cast<std::uint32_t>(segment_.shmid), 0);
            // Waits for the server's answer, so its attach is settled before the segment is marked
            // for removal.
            xcb_generic_error_t* error = xcb_request_check(connection, cookie);
            // Marked for removal now: it goes away with the last detach, even after a crash.
            shmctl(segment_.shmid, IPC_RMID, nullptr);
            if (!error) {
                shared_ = true;
                std::memset(image_->data, 0, image_->bytes_per_line * image_->height);
                return true;
            }
            std::free(error);
            shmdt(address);
        } else {
            shmctl(segment_.shmid, IPC_RMID, nullptr);
        }
    }
    // Our mapping is gone or never existed, so the image must not keep pointing at it. Clearing
    // image_ and segment_ lets the constructor start afresh with a plain image.
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    segment_ = {};
    return false;
}

X11Blitter::~X11Blitter() {
    if (image_) {
        if (shared_) {
            XShmDetach(display_, &segment_);
            // The server must finish pending puts and the detach before our mapping goes.
            XSync(display_, False);
            shmdt(segment_.shmaddr);
            image_->data = nullptr;
        }
        XDestroyImage(image_); // frees the plain image's pixels too
    }
    XFreeGC(display_, gc_);
}

gui::PlatformRect X11Blitter::clip(const gui::PlatformRect& area) const {
    return {std::clamp(area.left, 0, width_), std::clamp(area.top, 0, height_),
            std::clamp(area.right, 0, width_), std::clamp(area.bottom, 0, height_)};
}

void X11Blitter::awaitReadsOverlapping(const gui::PlatformRect& area) {
    const auto overlaps = [&](const gui::PlatformRect& u) {
        // Edges are exclusive: areas that only touch, such as columns 0 to 10 and 10 to 20, don't
        // cause a wait.
        return u.left < area.right && area.left < u.right && u.top < area.bottom &&
               area.top < u.bottom;
    };
    if (std::any_of(unread_.begin(), unread_.begin() + static_cast<std::ptrdiff_t>(unreadCount_),
                    overlaps)) {
        // Requests are handled in order: once the round trip is back, every put is read.
        XSync(display_, False);
        // The round trip covers every earlier put, so the whole list is cleared, not just the
        // overlapping areas.
        unreadCount_ = 0;
    }
}

void X11Blitter::present(const gui::PixelSurface& surface, const gui::PlatformRect& area) {
    if (!image_ || !surface.pixels)
        return;
    const gui::PlatformRect r = visibleArea(area, width_, height_, surface);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    // Must come before the first pixel is written, or an earlier put could show parts of the new
    // picture.
    awaitReadsOverlapping(r);
    Channel red(visual_->red_mask), green(visual_->green_mask), blue(visual_->blue_mask);
    // The quick copy suits a single layout: little-endian 32-bit pixels with red at bit 16, green
    // at 8 and blue at 0. Everything else goes pixel by pixel.
    const bool fast = std::endian::native == std::endian::little && image_->bits_per_pixel == 32 &&
                      red.shift == 16 && green.shift == 8 && blue.shift == 0 && red.bits == 8 &&
                      image_->byte_order == LSBFirst;
    if (fast) {
        // The row length is passed in pixels, hence bytes divided by 4.
        copyAsXrgb(surface, r, reinterpret_cast<std::uint32_t*>(image_->data),
                   static_cast<std::size_t>(image_->bytes_per_line) / 4);
    } else {
        for (int y = r.top; y < r.bottom; ++y) {
            const std::uint32_t* source =
                surface.pixels + static_cast<std::size_t>(y) * surface.stride;
            for (int x = r.left; x < r.right; ++x) {
                std::uint32_t p = source[x];
                // Source pixels hold red in the lowest byte, then green, then blue: 0x00332211 is
                // red 0x11, green 0x22, blue 0x33.
                XPutPixel(image_, x, y,
                          red.place(p & 0xff) | green.place((p >> 8) & 0xff) |
                              blue.place((p >> 16) & 0xff));
            }
        }
    }
    repaint(r);
}

void X11Blitter::repaint(const gui::PlatformRect& area) {
    if (!image_)
        return;
    // No wait is needed here, since the image is only read.
    gui::PlatformRect r = clip(area);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    unsigned w = static_cast<unsigned>(r.right - r.left),
             h = static_cast<unsigned>(r.bottom - r.top);
    if (shared_) {
        // The server reads our memory later: remember where, so that new pixels
        // wait for it there (and only there) instead of after every put.
        if (unreadCount_ == unread_.size())
            awaitReadsOverlapping({0, 0, width_, height_});
        XShmPutImage(display_, target_, gc_, image_, r.left, r.top, r.left, r.top, w, h, False);
        unread_[unreadCount_++] = r;
        // Sends the request now rather than leaving it in Xlib's buffer.
        XFlush(display_);
    } else {
        XPutImage(display_, target_, gc_, image_, r.left, r.top, r.left, r.top, w, h);
        XFlush(display_);
    }
}

} // namespace platform
