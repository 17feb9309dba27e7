/*
 * Gives a headless run its host, which gets its own copy of the planned keys and the --until time,
 * if any.
 */
#include "host/headless/HeadlessRun.h"

#include "host/headless/HeadlessHost.h"

namespace aw {

HeadlessSteps::HeadlessSteps(const Options& options, PlannedKeys keys, HeadlessOutputs outputs)
    : options_(options), keys_(std::move(keys)), outputs_(outputs) {}

std::unique_ptr<ShowHost> HeadlessSteps::openHost(DisplayMachine&, std::string&) {
    return std::make_unique<HeadlessHost>(keys_, options_.until);
}

}  // namespace aw
