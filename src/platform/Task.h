#pragma once
// Timed sequences as C++20 coroutines. A sequence runs synchronously until
// its first co_await, then the engine resumes it at one point of the frame:
//
//   Task Level::finish() {
//       co_await wait(3.0f);   // seconds of game time
//       win();
//   }
//
// A sequence is destroyed, while suspended, when its object goes. An
// exception a sequence lets out is a run-time fault (platform/Fault.h).

#include <coroutine>
#include <utility>

namespace furrow {

class Task {
  public:
    struct promise_type {
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A fault inside a sequence leaves through the engine's resume, which
        // names the sequence's object, rather than ending the program.
        void unhandled_exception() { throw; }

        double resumeAt = 0.0;      // game time at which to resume
        bool waitsForFrame = false; // resume next frame regardless of time
        long long frameAfter = 0;   // frame number after which to resume
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, nullptr); }

  private:
    Handle handle_ = nullptr;
};

// co_await wait(seconds): resume once that much game time has passed.
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await nextFrame(): resume in the next frame, whatever the time scale.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) {
    return WaitSeconds{seconds};
}
inline WaitFrame nextFrame() {
    return WaitFrame{};
}

} // namespace furrow
