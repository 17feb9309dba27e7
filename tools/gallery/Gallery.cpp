// aw_gallery: runs the show headless with a key script and keeps each pattern's finished picture
// (the screen as the next pattern begins, or as the show ends), writes them as PNGs beside the
// run's ordinary snapshots, and composes them into one contact sheet.
//
//   aw_gallery --start-time S --keys SCRIPT --out DIR --sheet FILE.png
//              [--record FILE --rows 1,3,... --hold SECONDS --record-scale N --fast-forward N]
//
// With --record, the run is also recorded, but only while the listed pattern rows draw, each
// finished picture held for --hold seconds, and every N-th frame kept (played N times as fast).
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "display/FrameRgb.h"
#include "host/KeyScript.h"
#include "host/common/PngWriter.h"
#include "host/common/SnapshotWriter.h"
#include "host/headless/HeadlessHost.h"
#include "show/PatternTable.h"
#include "host/record/Recorder.h"
#include "show/ShowDriver.h"
#include "tools/gallery/ContactSheet.h"

namespace {

using aw::gallery::Picture;

Picture capture(const aw::RasterSurface& screen) {
    Picture p{screen.width(), screen.height(), std::vector<std::uint32_t>(static_cast<std::size_t>(screen.width()) * screen.height())};
    aw::renderRgb(screen, p.rgb.data());
    return p;
}

// Passes on the frames of the chosen rows only, every `step`-th of them, numbered without gaps.
class SelectedFrames : public aw::FrameSink {
public:
    SelectedFrames(aw::FrameSink& out, std::vector<int> rows, int step) : out_(out), rows_(std::move(rows)), step_(step) {}

    void frame(const aw::DisplayMachine& machine, std::int64_t) override {
        if (std::find(rows_.begin(), rows_.end(), machine.scene().row) == rows_.end()) return;
        if (seen_++ % step_ == 0) out_.frame(machine, taken_++);
    }
    std::string finish() override { return out_.finish(); }

private:
    aw::FrameSink& out_;
    std::vector<int> rows_;
    int step_;
    std::int64_t seen_ = 0, taken_ = 0;
};

// The headless runner, also keeping the last picture of every pattern row and, when asked,
// letting each wait for a key last a while so that a recording shows the finished picture.
class GalleryHost : public aw::HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;

    double holdSeconds = 0;

    void waitForKeystroke(aw::DisplayMachine& machine) override {
        if (holdSeconds > 0) {
            machine.time().advanceTo(machine.time().now() + static_cast<std::int64_t>(holdSeconds * 1e9));
            if (machine.keyboard().pending() > 0) return;  // a timed key came due meanwhile
        }
        HeadlessHost::waitForKeystroke(machine);
    }

    std::map<int, Picture> finished;

    void onSceneChange(aw::DisplayMachine& machine) override {
        keep(machine);
        row_ = machine.scene().row;
    }
    void onShowMoment(aw::DisplayMachine& machine, aw::ShowMoment moment) override {
        HeadlessHost::onShowMoment(machine, moment);
        if (moment == aw::ShowMoment::showEnding) keep(machine);
    }
    void keep(const aw::DisplayMachine& machine) {
        if (row_ >= 1) finished[row_] = capture(machine.screen());
    }

private:
    int row_ = 0;
};

int usage(const std::string& message) {
    std::cerr << "aw_gallery: " << message << "\n"
              << "usage: aw_gallery --start-time S --keys SCRIPT --out DIR --sheet FILE.png\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    if (argc % 2 == 0 || !args.count("--start-time") || !args.count("--keys") || !args.count("--out") ||
        !args.count("--sheet")) {
        return usage("missing or unpaired options");
    }
    std::vector<aw::ScriptKey> script;
    try {
        script = aw::parseKeyScript(args["--keys"]);
    } catch (const std::exception& e) {
        return usage(e.what());
    }
    const std::string out = args["--out"];
    aw::SnapshotWriter snapshots(out + "/snapshots");
    if (auto e = snapshots.prepare(); !e.empty()) return usage(e);
    std::filesystem::create_directories(out + "/finished");

    aw::DisplayMachine machine;
    machine.setStartupMode(aw::ScreenMode::text80x25);
    machine.clock().setStartTimeOfDay(static_cast<std::int64_t>(std::llround(std::stod(args["--start-time"]) * 1e9)));
    GalleryHost host(std::move(script), std::nullopt);
    host.setSnapshots(&snapshots);
    std::unique_ptr<aw::FrameSink> recorder;
    std::unique_ptr<SelectedFrames> selected;
    if (args.count("--record")) {
        std::vector<int> rows;
        std::stringstream list(args.count("--rows") ? args["--rows"] : "");
        for (std::string item; std::getline(list, item, ',');) rows.push_back(std::stoi(item));
        std::string error;
        recorder = aw::openRecorder(args["--record"], args.count("--record-scale") ? std::stoi(args["--record-scale"]) : 1, error);
        if (!recorder) return usage(error);
        selected = std::make_unique<SelectedFrames>(*recorder, rows, args.count("--fast-forward") ? std::stoi(args["--fast-forward"]) : 1);
        host.setFrameSink(selected.get());
        host.holdSeconds = args.count("--hold") ? std::stod(args["--hold"]) : 0;
    }
    host.start(machine);
    aw::ShowDriver driver(machine);
    try {
        driver.runShow();
    } catch (const aw::RunStopped& stop) {
        std::cerr << "aw_gallery: " << stop.reason << "\n";
        host.keep(machine);
        if (stop.status != 0) return 1;
    }
    machine.attachHost(nullptr);
    if (selected) {
        if (auto e = selected->finish(); !e.empty()) {
            std::cerr << "aw_gallery: " << e << "\n";
            return 1;
        }
        std::cout << "wrote " << args["--record"] << "\n";
    }

    std::vector<Picture> pictures;
    std::vector<std::string> names;
    std::string missing;
    for (int row = 1; row <= aw::kPatternCount; ++row) {
        const std::string name = aw::kPatternTable[row - 1].name;
        auto it = host.finished.find(row);
        if (it == host.finished.end()) {
            missing += " " + std::to_string(row);
            continue;
        }
        const Picture& p = it->second;
        const std::string file = out + "/finished/" + aw::SnapshotWriter::fileName(row, name, 1);
        if (auto e = aw::writePng(file, p.width, p.height, p.rgb.data()); !e.empty()) {
            std::cerr << "aw_gallery: " << e << "\n";
            return 1;
        }
        pictures.push_back(p);
        names.push_back(name);
    }
    if (!missing.empty()) {
        std::cerr << "aw_gallery: the run did not reach every pattern; missing rows:" << missing << "\n";
        return 1;
    }
    const Picture sheet = aw::gallery::composeSheet("Arc Weavers: the 26 patterns", pictures, names);
    if (auto e = aw::writePng(args["--sheet"], sheet.width, sheet.height, sheet.rgb.data()); !e.empty()) {
        std::cerr << "aw_gallery: " << e << "\n";
        return 1;
    }
    std::cout << "wrote " << args["--sheet"] << " (" << sheet.width << " x " << sheet.height << ") and "
              << pictures.size() << " pictures in " << out << "/finished\n";
    return 0;
}
