/*
 * Gathers a host's timing figures and prints them as text lines. The recording methods add to
 * totals whether or not a stream is set; only the printing methods check on(). PacedHost times
 * each present that drew something through framePresented() and calls report() from its
 * destructor. The upload, CRT and terminal parts appear only where something was recorded for
 * them, while the closing line on frames appears whenever output is on.
 */
#include "host/pace/HostStats.h"

#include <algorithm>
#include <cstdlib>

#include "host/pace/WallClock.h"

namespace aw {

namespace {
// Taken during static initialisation, so close to the start of the process: the reference for
// the start-up time.
const std::int64_t kProcessStartNs = wallNow();
}  // namespace

// Unset, empty or starting with '0' all mean no, so "01" is off just as "0" is.
bool HostStats::wanted() {
    const char* stats = std::getenv("AW_HOST_STATS");
    return stats && *stats && *stats != '0';
}

// A null stream is the off state that on() tests.
HostStats::HostStats() : out_(wanted() ? stderr : nullptr), startNs_(kProcessStartNs) {}

HostStats::HostStats(std::FILE* out, std::int64_t startNs) : out_(out), startNs_(startNs) {}

void HostStats::windowOpened(const std::string& driver, const std::string& renderer, std::int64_t frameNs, int width,
                             int height) const {
    if (!on()) return;
    // A rate from a period: a frameNs of 16,666,667 prints as 60.0 Hz.
    std::fprintf(out_, "window host: %s video, %s renderer, %.1f Hz frames, window %d x %d\n", driver.c_str(),
                 renderer.c_str(), 1e9 / static_cast<double>(frameNs), width, height);
}

void HostStats::crtLookOpened(const std::string& renderer) const {
    if (on()) std::fprintf(out_, "window host: the CRT look draws through %s\n", renderer.c_str());
}

void HostStats::framePresented(std::int64_t startNs, std::int64_t endNs) {
    // -1 marks that no frame has come yet. The end of the first present is kept, so start-up time
    // includes drawing that frame.
    if (firstFrameNs_ < 0) firstFrameNs_ = endNs;
    ++framesDrawn_;
    presentNsTotal_ += endNs - startNs;
    presentNsMax_ = std::max(presentNsMax_, endNs - startNs);
}

void HostStats::pictureUploaded(std::int64_t ns, std::int64_t pixelsDrawn, std::int64_t texturePixels) {
    ++uploads_;
    uploadNsTotal_ += ns;
    // Whole pictures are also summed apart, so that cheap partial uploads don't hide what a full
    // one costs.
    if (pixelsDrawn == texturePixels) {
        ++wholeUploads_;
        wholeUploadNsTotal_ += ns;
    }
    pixelsUploaded_ += pixelsDrawn;
    texturePixels_ += texturePixels;
}

void HostStats::crtFrameDrawn(std::int64_t ns, int width, int height) {
    // One entry per frame is kept, as a median can't be had from a running total. The size is
    // overwritten, so the report names the last one.
    crtFrameNs_.push_back(ns);
    crtWidth_ = width;
    crtHeight_ = height;
}

void HostStats::terminalFrameSent(std::size_t bytes) {
    ++terminalFramesSent_;
    terminalBytes_ += bytes;
}

void HostStats::terminalFrameHeld() { ++terminalFramesHeld_; }

// Also switches on the terminal line of report(), which is left out until a description is set,
// whatever the frame counts.
void HostStats::terminalShows(std::string description) { terminalShows_ = std::move(description); }

void HostStats::report() const {
    if (!on()) return;
    // Milliseconds, and the mean of a total over a count (0 for none).
    auto ms = [](double ns) { return ns / 1e6; };
    auto meanMs = [](std::int64_t totalNs, std::int64_t count) { return count ? totalNs / 1e6 / count : 0.0; };
    if (uploads_ > 0) {
        std::fprintf(out_, "window host: %lld pictures converted and uploaded, %.3f ms mean\n",
                     static_cast<long long>(uploads_), meanMs(uploadNsTotal_, uploads_));
        // The share is taken over all uploads together: one whole picture of 64,000 pixels and one
        // with 16,000 drawn give 80,000 of 128,000, or 62.5 %.
        std::fprintf(out_, "window host: %lld of them whole, %.3f ms mean; %.1f %% of the pixels drawn again\n",
                     static_cast<long long>(wholeUploads_), meanMs(wholeUploadNsTotal_, wholeUploads_),
                     100.0 * static_cast<double>(pixelsUploaded_) / static_cast<double>(texturePixels_));
    }
    if (!crtFrameNs_.empty()) {
        // The median leaves out the frames that built a program of the shader.
        std::vector<std::int64_t> ns = crtFrameNs_;
        // Sorting gives both the median and, at the back, the maximum. For an even count the upper
        // middle is taken: of 4 times, the third smallest.
        std::sort(ns.begin(), ns.end());
        double total = 0;
        for (std::int64_t n : ns) total += n;
        std::fprintf(out_,
                     "window host: %zu frames in the CRT look at %d x %d: upload and shader "
                     "%.3f ms median, %.3f ms mean, %.3f ms max\n",
                     ns.size(), crtWidth_, crtHeight_, ms(ns[ns.size() / 2]), ms(total) / ns.size(), ms(ns.back()));
    }
    if (terminalShows_) {
        std::fprintf(out_, "terminal: %s; %lld frames sent (%llu bytes), %lld held back\n", terminalShows_->c_str(),
                     static_cast<long long>(terminalFramesSent_), static_cast<unsigned long long>(terminalBytes_),
                     static_cast<long long>(terminalFramesHeld_));
    }
    // A first frame of -1.0 ms means that none was presented.
    std::fprintf(out_,
                 "host stats: first frame %.1f ms after start; %lld frames drawn, present %.3f ms mean, %.3f ms max\n",
                 firstFrameNs_ < 0 ? -1.0 : ms(firstFrameNs_ - startNs_), static_cast<long long>(framesDrawn_),
                 meanMs(presentNsTotal_, framesDrawn_), ms(presentNsMax_));
}

}  // namespace aw
