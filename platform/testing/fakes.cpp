/*
 * Stands in for the platform services in tests by counting or recording calls and leaving the
 * outcome to the test. A blocking turn of the pump sleeps on the program's clock and then runs the
 * hook, as if an event had come. Each fake timer enters itself in a registry shared with its
 * factory and leaves it when destroyed, so find() and fireAll() meet live timers only.
 */
#include "platform/testing/fakes.h"

#include <algorithm>
#include <string>

namespace kov {

void FakeEventPump::processEvents()
{
    ++calls_;
    if (hook_)
        hook_();
}

void FakeEventPump::waitForEvents(int ms)
{
    ++waits_;
    const int turn = stepMs_ > 0 ? std::min(ms, stepMs_) : ms;
    sleptMs_ += std::max(turn, 0);
    // Checked before the sleep: with a bound of 100, a turn that would bring the total to 105
    // throws and the clock stays put.
    if (boundMs_ > 0 && sleptMs_ > boundMs_)
        throw WaitBoundExceeded("a wait slept past the test's bound of " + std::to_string(boundMs_) +
                                " ms of test time");
    clock().sleepMs(turn);
    processEvents();
}

bool FakeKeyState::escapePressed()
{
    ++queries_;
    const bool result = down_ || pressedSinceQuery_;
    pressedSinceQuery_ = false;
    return result;
}

void FakeKeyState::forgetPresses()
{
    down_ = false;
    // A press planned for the next wait outlives the forgetting, once.
    pressedSinceQuery_ = pressInNextWait_;
    pressInNextWait_ = false;
}

bool RecordingLauncher::start(const std::string& program, const std::vector<std::string>& arguments)
{
    launches_.push_back({program, arguments});
    return result_;
}

FakeTimer::FakeTimer(std::string name, std::shared_ptr<std::vector<FakeTimer*>> registry)
    : name_(std::move(name)), registry_(std::move(registry))
{
    registry_->push_back(this);
}

FakeTimer::~FakeTimer()
{
    // Shared ownership keeps the registry valid here even when the factory went first.
    registry_->erase(std::remove(registry_->begin(), registry_->end(), this), registry_->end());
}

bool FakeTimer::fire()
{
    if (!running())
        return false;
    tick();
    return true;
}

std::unique_ptr<TimerSeam> FakeTimers::create(const std::string& name)
{
    return std::make_unique<FakeTimer>(name, live_);
}

FakeTimer* FakeTimers::find(const std::string& name) const
{
    for (auto* t : *live_)
        if (t->name() == name)
            return t;
    return nullptr;
}

int FakeTimers::fireAll()
{
    // A handler may create or destroy timers: fire from a snapshot, skipping the ones gone.
    const std::vector<FakeTimer*> snapshot = *live_;
    int fired = 0;
    for (auto* t : snapshot) {
        if (std::find(live_->begin(), live_->end(), t) == live_->end())
            continue;
        if (t->fire())
            ++fired;
    }
    return fired;
}

} // namespace kov
