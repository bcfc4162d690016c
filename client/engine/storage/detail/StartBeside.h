#pragma once

#include <future>
#include <system_error>
#include <utility>

namespace clavora::engine::detail {

// Runs the task on a thread of its own, or, when no thread can be had, on the calling thread
// once its result is asked for.
template <typename Task> auto startBeside(Task task)
{
    try {
        return std::async(std::launch::async, task);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(task));
    }
}

} // namespace clavora::engine::detail
