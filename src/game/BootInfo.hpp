#pragma once
// One step of the boot list: the name the preloader shows and the trace lines use, and the
// function that performs the step. Only the boot loop makes these (and tests, their own lists).

#include <functional>
#include <string>

class BootInfo {
public:
    BootInfo(std::string name, std::function<void()> fn) : name(std::move(name)), fn(std::move(fn)) {}

    std::string name;
    std::function<void()> fn;
};
