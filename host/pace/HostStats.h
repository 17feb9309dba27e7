#pragma once
// The figures AW_HOST_STATS=1 asks for, kept while an interactive host runs and printed on
// stderr: what the window opened with and what draws the CRT look, said as it happens; and at the
// end the window's uploads and CRT frames or the terminal's frames sent, then the frames every
// host presented. Off, it keeps the figures and prints nothing.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace aw {

class HostStats {
public:
    // Whether AW_HOST_STATS asks for the figures.
    static bool wanted();

    // On when AW_HOST_STATS asks, on stderr; start-up is timed from the start of the process.
    HostStats();
    // On, printing to `out`, start-up timed from startNs (wall time).
    HostStats(std::FILE* out, std::int64_t startNs);

    bool on() const { return out_ != nullptr; }

    // Said at once. The window: its video driver, its renderer, the display's frame time, its
    // size; and the renderer of the CRT look when Alt+C first opens it.
    void windowOpened(const std::string& driver, const std::string& renderer, std::int64_t frameNs, int width,
                      int height) const;
    void crtLookOpened(const std::string& renderer) const;

    // Every host: a frame presented from startNs to endNs (wall time).
    void framePresented(std::int64_t startNs, std::int64_t endNs);
    // The window's sharp picture: one picture converted and uploaded in ns, pixelsDrawn of the
    // texturePixels it has.
    void pictureUploaded(std::int64_t ns, std::int64_t pixelsDrawn, std::int64_t texturePixels);
    // The window's CRT look: one frame's upload and shader in ns, into a view of width x height.
    void crtFrameDrawn(std::int64_t ns, int width, int height);
    // The terminal: a frame sent of `bytes`, a new frame held back, and at the end what it shows
    // ("sixel, 100 x 40 cells of 6 x 13 px; picture ...").
    void terminalFrameSent(std::size_t bytes);
    void terminalFrameHeld();
    void terminalShows(std::string description);

    // The end's lines, in order (none when off).
    void report() const;

private:
    std::FILE* out_;
    std::int64_t startNs_;

    std::int64_t firstFrameNs_ = -1;
    std::int64_t framesDrawn_ = 0, presentNsTotal_ = 0, presentNsMax_ = 0;

    std::int64_t uploads_ = 0, uploadNsTotal_ = 0;
    std::int64_t wholeUploads_ = 0, wholeUploadNsTotal_ = 0;
    std::int64_t pixelsUploaded_ = 0, texturePixels_ = 0;

    std::vector<std::int64_t> crtFrameNs_;  // each one, for the median
    int crtWidth_ = 0, crtHeight_ = 0;

    std::int64_t terminalFramesSent_ = 0, terminalFramesHeld_ = 0;
    std::uint64_t terminalBytes_ = 0;
    std::optional<std::string> terminalShows_;
};

}  // namespace aw
