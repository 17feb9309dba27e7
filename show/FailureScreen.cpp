#include <string>

#include "show/ShowDriver.h"

namespace aw {

void showFailureScreen(ShowContext& show, int, int) { show.endShow(); }

void reportServiceFailure(ShowContext& show, const ServiceFailure& failure, int label) {
    show.text.printLine(std::string(failure.what()) + " in line " + std::to_string(label));
    show.text.printLine("Hit any key to return to system");
    show.keys.waitKey();
    show.endShow();
}

}  // namespace aw
