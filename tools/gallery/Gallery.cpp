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
#include "host/headless/HeadlessHost.h"
#include "host/options/KeyScript.h"
#include "host/outputs/PngWriter.h"
#include "host/outputs/SnapshotWriter.h"
#include "host/picture/FrameColours.h"
#include "host/record/Recorder.h"
#include "host/run/RunSequence.h"
#include "patterns/PatternTable.h"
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
    SelectedFrames(std::unique_ptr<aw::FrameSink> out, std::vector<int> rows, int step)
        : out_(std::move(out)), rows_(std::move(rows)), step_(step) {}

    void frame(const aw::DisplayMachine& machine, std::int64_t) override {
        if (std::find(rows_.begin(), rows_.end(), machine.scene().row) == rows_.end()) return;
        if (seen_++ % step_ == 0) out_->frame(machine, taken_++);
    }
    std::string finish() override { return out_->finish(); }

private:
    std::unique_ptr<aw::FrameSink> out_;
    std::vector<int> rows_;
    int step_;
    std::int64_t seen_ = 0, taken_ = 0;
};

// The headless runner, also keeping the last picture of every pattern row and, when asked,
// letting each wait for a key last a while so that a recording shows the finished picture.
class GalleryHost : public aw::HeadlessHost {
public:
    GalleryHost(std::vector<aw::ScriptKey> script, double holdSeconds, std::map<int, Picture>& finished)
        : HeadlessHost(std::move(script), std::nullopt), holdSeconds_(holdSeconds), finished_(finished) {}

    void waitForKeystroke(aw::DisplayMachine& machine) override {
        if (holdSeconds_ > 0) {
            machine.time().advanceTo(machine.time().now() + static_cast<std::int64_t>(holdSeconds_ * 1e9));
            if (machine.keyboard().pending() > 0) return;  // a timed key came due meanwhile
        }
        HeadlessHost::waitForKeystroke(machine);
    }
    void onSceneChange(aw::DisplayMachine& machine) override {
        keep(machine);
        row_ = machine.scene().row;
    }
    void onShowMoment(aw::DisplayMachine& machine, aw::ShowMoment moment) override {
        HeadlessHost::onShowMoment(machine, moment);
        if (moment == aw::ShowMoment::showEnding) keep(machine);
    }
    void runEnded(aw::DisplayMachine& machine) override { keep(machine); }

private:
    void keep(const aw::DisplayMachine& machine) {
        if (row_ >= 1) finished_[row_] = capture(machine.screen());
    }

    double holdSeconds_;
    std::map<int, Picture>& finished_;
    int row_ = 0;
};

// The gallery's run: the ordinary snapshots beside the finished pictures, and the recording of
// the chosen rows only.
class GallerySteps : public aw::RunSteps {
public:
    GallerySteps(std::map<std::string, std::string>& args, std::vector<aw::ScriptKey> keys, std::map<int, Picture>& finished)
        : args_(args), keys_(std::move(keys)), finished_(finished) {}

    std::string openOutputs(aw::DisplayMachine&, aw::RunOutputs& outputs) override {
        auto snapshots = std::make_unique<aw::SnapshotWriter>(args_["--out"] + "/snapshots");
        if (auto e = snapshots->prepare(); !e.empty()) return e;
        outputs.snapshots = std::move(snapshots);
        if (args_.count("--record")) {
            std::vector<int> rows;
            std::stringstream list(args_.count("--rows") ? args_["--rows"] : "");
            for (std::string item; std::getline(list, item, ',');) rows.push_back(std::stoi(item));
            std::string error;
            auto recorder = aw::openRecorder(args_["--record"],
                                             args_.count("--record-scale") ? std::stoi(args_["--record-scale"]) : 1, error);
            if (!recorder) return error;
            outputs.recorder = std::make_unique<SelectedFrames>(
                std::move(recorder), rows, args_.count("--fast-forward") ? std::stoi(args_["--fast-forward"]) : 1);
        }
        return {};
    }
    std::unique_ptr<aw::ShowHost> openHost(aw::DisplayMachine&, std::string&) override {
        const double hold = args_.count("--record") && args_.count("--hold") ? std::stod(args_["--hold"]) : 0;
        return std::make_unique<GalleryHost>(keys_, hold, finished_);
    }

private:
    std::map<std::string, std::string>& args_;
    std::vector<aw::ScriptKey> keys_;
    std::map<int, Picture>& finished_;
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
    aw::Options options;
    std::vector<aw::ScriptKey> keys;
    try {
        keys = aw::parseKeyScript(args["--keys"]);
        options.startTime = std::stod(args["--start-time"]);
    } catch (const std::exception& e) {
        return usage(e.what());
    }
    const std::string out = args["--out"];
    std::filesystem::create_directories(out + "/finished");

    std::map<int, Picture> finished;
    GallerySteps steps(args, std::move(keys), finished);
    const aw::RunResult result = aw::runSequence(options, steps);
    for (const std::string& message : result.messages) std::cerr << "aw_gallery: " << message << "\n";
    if (result.status == aw::kExitUsage) return usage("cannot start the run");
    if (result.status != aw::kExitOk) return 1;
    if (args.count("--record")) std::cout << "wrote " << args["--record"] << "\n";

    std::vector<Picture> pictures;
    std::vector<std::string> names;
    std::string missing;
    for (int row = 1; row <= aw::kPatternCount; ++row) {
        const std::string name = aw::kPatternTable[row - 1].name;
        auto it = finished.find(row);
        if (it == finished.end()) {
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
