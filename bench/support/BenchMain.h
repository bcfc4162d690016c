#pragma once

#include <functional>

// The application a benchmark program needs around it.
enum class BenchApp {
    // Qt's event loop and objects, no screen.
    Core,
    // Qt Quick items, drawn offscreen (unless QT_QPA_PLATFORM says otherwise) in the Basic style,
    // as the tests draw them.
    Gui,
};

// The main function of a benchmark program: sets the heap up as the program does, makes the
// application, runs `prepare` (when given) and then the benchmarks the command line selects.
// Fails on an unknown argument.
int runBenchmarks(int argc, char** argv, BenchApp app, const std::function<void()>& prepare = {});
