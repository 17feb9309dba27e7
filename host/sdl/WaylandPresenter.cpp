/*
 * Shows the picture in a Wayland window from shared memory. open takes the display and surface
 * from SDL and binds wl_shm on an event queue of its own; each present that has something to show
 * finds a buffer the compositor has let go, draws into image_, brings the buffer up to date from
 * there and commits it. The buffers take turns, so each keeps account of what it missed while
 * others were shown. The presenter has to be destroyed while SDL's window and display connection
 * still exist.
 */
#include "host/sdl/WaylandPresenter.h"

#include <algorithm>
#include <cstring>

#include "host/pace/WallClock.h"
#include "host/picture/Caption.h"
#include "host/picture/FrameColours.h"

#ifdef AW_WINDOW_WAYLAND
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#endif

namespace aw {

namespace {
// More rectangles than this that a buffer lacks are copied as the whole picture.
constexpr std::size_t kMostLackingBoxes = 64;
// Buffers the compositor may hold at once before a present waits for one to come back.
constexpr std::size_t kMostBuffers = 4;
}  // namespace

#ifdef AW_WINDOW_WAYLAND

struct WaylandPresenter::Connection {
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        std::size_t bytes = 0;
        bool busy = false;   // the compositor holds it
        bool whole = true;   // it lacks the whole picture, else the boxes in `lacking`
        std::vector<PixelBox> lacking;
    };

    // The display and surface are SDL's and are not destroyed here; the queue, shm and buffers are
    // this struct's own.
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;  // the presenter's own: SDL dispatches the default one
    wl_shm* shm = nullptr;
    // Held by pointer because each buffer's listener keeps the Buffer's address, which must stay
    // the same when the vector grows.
    std::vector<std::unique_ptr<Buffer>> buffers;

    ~Connection() {
        // An event queue has to outlive the objects attached to it, so buffers and shm go first.
        dropBuffers();
        if (shm) wl_shm_destroy(shm);
        if (queue) wl_event_queue_destroy(queue);
    }

    void dropBuffers() {
        for (const auto& b : buffers) {
            wl_buffer_destroy(b->buffer);
            munmap(b->pixels, b->bytes);
        }
        buffers.clear();
    }

    static void released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

    // At 640 x 480 this takes 1,228,800 bytes with rows of 2,560. The result is nullptr where the
    // memory cannot be had. A new buffer starts with `whole` set, so its first use copies the full
    // picture.
    Buffer* newBuffer(int width, int height) {
        const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
        const int fd = memfd_create("arcweavers-picture", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        void* pixels = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                           ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                           : MAP_FAILED;
        if (pixels == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
        auto b = std::make_unique<Buffer>();
        b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the pool's memory alive, and the mapping does not need the descriptor,
        // so both can go at once.
        wl_shm_pool_destroy(pool);
        close(fd);
        b->pixels = static_cast<std::uint32_t*>(pixels);
        b->bytes = bytes;
        static const wl_buffer_listener listener = {released};
        wl_buffer_add_listener(b->buffer, &listener, b.get());
        buffers.push_back(std::move(b));
        return buffers.back().get();
    }

    // A buffer the compositor does not hold: one given back, else a new one, else (all of them
    // held) the first given back after asking the compositor.
    Buffer* freeBuffer(int width, int height) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Runs the release events already read into the queue, without waiting; the roundtrip
            // below is what waits for the compositor.
            wl_display_dispatch_queue_pending(display, queue);
            for (const auto& b : buffers) {
                if (!b->busy) return b.get();
            }
            if (buffers.size() < kMostBuffers) return newBuffer(width, height);
            wl_display_roundtrip_queue(display, queue);
        }
        return nullptr;
    }

    void show(Buffer& b, const std::vector<PixelBox>& boxes, bool whole, int width, int height) {
        wl_surface_attach(surface, b.buffer, 0, 0);
        if (whole) {
            wl_surface_damage(surface, 0, 0, width, height);
        } else {
            for (const PixelBox& box : boxes) {
                wl_surface_damage(surface, box.columns.first, box.rows.first, box.columns.size(), box.rows.size());
            }
        }
        wl_surface_commit(surface);
        wl_display_flush(display);
        // Setting this after the flush cannot miss a release: `released` runs only when the
        // presenter's queue is dispatched, which freeBuffer does.
        b.busy = true;
    }
};

namespace {

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* shm = static_cast<wl_shm**>(data);
    // Only the first wl_shm is bound; a second bind would overwrite the pointer and lose the first
    // object.
    if (std::strcmp(interface, "wl_shm") == 0 && !*shm) {
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

std::unique_ptr<WaylandPresenter> WaylandPresenter::open(SDL_Window* window, std::string& whyNot) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the rest, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        whyNot = "not a Wayland window";
        return nullptr;
    }
    auto wl = std::make_unique<Connection>();
    wl->display = info.info.wl.display;
    wl->surface = info.info.wl.surface;
    wl->queue = wl_display_create_queue(wl->display);
    // The registry on the presenter's queue, through a wrapper, so no event of it reaches SDL's.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(wl->display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), wl->queue);
    // Objects inherit the queue of the one that made them: from the registry to shm, the pools and
    // the buffers. That is how the release events reach this queue too.
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener listener = {onGlobal, onGlobalRemove};
    wl_registry_add_listener(registry, &listener, &wl->shm);
    wl_display_roundtrip_queue(wl->display, wl->queue);
    wl_registry_destroy(registry);
    if (!wl->shm) {
        whyNot = "the Wayland compositor offers no shared memory (wl_shm)";
        return nullptr;
    }
    return std::unique_ptr<WaylandPresenter>(new WaylandPresenter(window, std::move(wl)));
}

bool WaylandPresenter::present(const FrameView& frame, ViewRect view, const std::string& caption, bool force,
                               HostStats& stats) {
    int width = 0, height = 0;
    drawableSize(width, height);
    if (width <= 0 || height <= 0) return false;
    const bool resized = width != width_ || height != height_;
    if (resized) {
        width_ = width, height_ = height;
        image_.assign(static_cast<std::size_t>(width) * height, 0);
        // freeBuffer does not compare sizes, so no buffer of the old size may stay in the list.
        wl_->dropBuffers();
    }
    const bool redraw = force || resized || view != drawnView_ || caption != captionShown_;
    if (!redraw && !watch_.isNew(frame)) return false;
    // Taken before draw: if the frame were drawn first and no buffer were free, its changed
    // regions would be used up without any buffer's `lacking` recording them.
    Connection::Buffer* target = wl_->freeBuffer(width, height);
    if (!target) return false;  // drawn at the next present

    const std::int64_t before = wallNow();
    // The partial path draws no caption, so a frame with one is drawn whole. Taking the caption
    // away also gives a whole draw, since it then differs from captionShown_.
    const bool whole = redraw || !caption.empty();
    const std::int64_t drawnPixels = draw(frame, view, caption, whole);
    // What the target lacks, from the picture in memory; the others now lack this frame's boxes.
    if (!target->whole) target->lacking.insert(target->lacking.end(), drawn_.begin(), drawn_.end());
    if (whole || target->whole || target->lacking.size() > kMostLackingBoxes) {
        std::memcpy(target->pixels, image_.data(), image_.size() * 4);
    } else {
        for (const PixelBox& box : target->lacking) {
            for (int y = box.rows.first; y < box.rows.end; ++y) {
                // Rows are width_ pixels long in both memories, so one offset serves: at width
                // 640, row 2, column 16 is 1,296.
                const std::size_t at = static_cast<std::size_t>(y) * width_ + box.columns.first;
                std::memcpy(target->pixels + at, image_.data() + at, static_cast<std::size_t>(box.columns.size()) * 4);
            }
        }
    }
    for (const auto& other : wl_->buffers) {
        // A buffer that lacks the whole picture stays that way until it is the target; boxes would
        // add nothing to it.
        if (other.get() == target || other->whole) continue;
        other->whole = whole;
        if (!whole) other->lacking.insert(other->lacking.end(), drawn_.begin(), drawn_.end());
    }
    target->whole = false;
    target->lacking.clear();
    stats.pictureUploaded(wallNow() - before, drawnPixels, static_cast<std::int64_t>(view.w) * view.h);
    // The damage is this frame's boxes, not all that was copied: the older ones are already on
    // screen through another buffer.
    wl_->show(*target, drawn_, whole, width_, height_);
    watch_.saw(frame);
    drawnView_ = view;
    captionShown_ = caption;
    return true;
}

#else

struct WaylandPresenter::Connection {};

std::unique_ptr<WaylandPresenter> WaylandPresenter::open(SDL_Window*, std::string& whyNot) {
    whyNot = "built without Wayland's client library";
    return nullptr;
}

// open is the only maker of presenters and gives nullptr in this build, so this is never called;
// it lets the class link.
bool WaylandPresenter::present(const FrameView&, ViewRect, const std::string&, bool, HostStats&) { return false; }

#endif

WaylandPresenter::WaylandPresenter(SDL_Window* window, std::unique_ptr<Connection> connection)
    : window_(window), wl_(std::move(connection)) {}

// Defined here because unique_ptr needs the complete Connection to delete it.
WaylandPresenter::~WaylandPresenter() = default;

void WaylandPresenter::drawableSize(int& width, int& height) const { SDL_GetWindowSizeInPixels(window_, &width, &height); }

std::int64_t WaylandPresenter::draw(const FrameView& frame, ViewRect view, const std::string& caption, bool whole) {
    drawn_.clear();
    const int pitch = width_ * 4;
    // The view's top left corner: in a 1000 x 480 window the view is 640 wide at x 180, so this is
    // pixel 180.
    std::uint32_t* origin = image_.data() + static_cast<std::size_t>(view.y) * width_ + view.x;
    grid_.prepare(frame.width, frame.height, view.w, view.h);
    if (whole) {
        // The bars around the view, then the view.
        for (int y = 0; y < height_; ++y) {
            std::uint32_t* row = image_.data() + static_cast<std::size_t>(y) * width_;
            if (y < view.y || y >= view.y + view.h) {
                std::fill(row, row + width_, 0u);
            } else {
                std::fill(row, row + view.x, 0u);
                std::fill(row + view.x + view.w, row + width_, 0u);
            }
        }
        if (caption.empty()) {
            renderScaled(grid_, frame.pixels, rgbPixels(frame), reinterpret_cast<std::uint8_t*>(origin), pitch);
        } else {
            // The caption is drawn at the picture's own size and scaled with it.
            rgb_.resize(frame.pixelCount());
            renderRgb(frame, rgb_.data());
            drawCaption(rgb_.data(), frame.width, frame.height, frame.width, caption);
            scaler_.scale(rgb_.data(), frame.width, frame.height, origin, view.w, view.h, pitch);
        }
        changedRegions_.forget();
        // The rectangles returned are dropped, as everything was drawn; the call is made for what
        // it leaves behind for the next partial draw.
        changedRegions_.take(frame);
        drawn_.push_back({{0, width_}, {0, height_}});
        return static_cast<std::int64_t>(view.w) * view.h;
    }
    const PixelTable<4> colours = rgbPixels(frame);
    std::int64_t drawn = 0;
    for (const PixelBox& changed : changedRegions_.take(frame)) {
        // In whole blocks of the column picking, which then picks none one by one.
        const PixelBox box = grid_.outputBox(changed, 16);
        if (box.empty()) continue;
        std::uint32_t* at = origin + static_cast<std::size_t>(box.rows.first) * width_ + box.columns.first;
        renderScaled(grid_, frame.pixels, colours, reinterpret_cast<std::uint8_t*>(at), pitch, box);
        // Boxes come relative to the view and are kept relative to the window: with view.x 180,
        // columns 16 to 32 become 196 to 212.
        drawn_.push_back({{view.x + box.columns.first, view.x + box.columns.end},
                          {view.y + box.rows.first, view.y + box.rows.end}});
        drawn += static_cast<std::int64_t>(box.columns.size()) * box.rows.size();
    }
    return drawn;
}

}  // namespace aw
