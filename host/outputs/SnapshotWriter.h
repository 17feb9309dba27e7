#pragma once
// Pictures of the screen at the show's finished moments, named by pattern row and name:
// 05-bouncing-tile.png, 00-introduction.png, with -2, -3 where a row is pictured again; each an
// indexed PNG of the 16 attributes and the colours they show.
#include <map>
#include <string>

#include "display/DisplayMachine.h"
#include "host/outputs/FrameSink.h"

namespace aw {

class SnapshotWriter : public SnapshotSink {
public:
    // scale 0 writes the screen's own pixels; 1-8 the 4:3 picture at 640*scale x 480*scale, by the
    // shared sampling rule.
    explicit SnapshotWriter(std::string dir, int scale = 0) : dir_(std::move(dir)), scale_(scale) {}

    // Whether `dir` can take the pictures (a folder that takes new files, or one that can be made
    // there); creates nothing. "" or the message.
    static std::string check(const std::string& dir);
    // Creates the folder when needed and checks that it takes new files.
    std::string prepare();
    // Writes the current screen; returns an error message or an empty string.
    std::string write(const DisplayMachine& machine);
    // The same for a host at a show moment: a picture that cannot be written stops the run.
    void snapshot(const DisplayMachine& machine) override {
        const std::string error = write(machine);
        if (!error.empty()) throw RunStopped{error, 1};
    }

    std::string written() const override;

    static std::string slug(const std::string& name);
    static std::string fileName(int row, const std::string& name, int repeat);

private:
    std::string dir_;
    int scale_;
    std::map<std::string, int> counts_;
};

}  // namespace aw
