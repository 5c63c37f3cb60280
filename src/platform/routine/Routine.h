#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/memory/BlockPool.h"

namespace sl {

class Component;
class RoutineScheduler;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Routine };

struct RoutineState;

// Body of a routine: a C++20 coroutine that co_awaits the waits below.
// A Routine does nothing until a component starts it; it can be started once.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;
        // Frames of routines started in a row lie side by side: resuming them walks memory in order.
        static void* operator new(std::size_t size) { return memory::RoutineFramePool().Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { memory::RoutineFramePool().Free(p, size); }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // co_await Routine: runs the body as a child of this routine and resumes when it ends.
        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine&& child);
        template <class A>
        A&& await_transform(A&& a) {
            static_assert(std::is_trivially_destructible_v<std::decay_t<A>> || std::is_lvalue_reference_v<A>,
                          "awaiters must be trivially destructible (g++ 12 destroys co_await temporaries twice)");
            return std::forward<A>(a);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What the scheduler keeps per started routine. What a frame reads for every routine comes
// first and together; the condition and the awaited routine are only read for those waits.
struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    double resumeAt = 0;        // game or real time, by wait kind
    long long frameArmed = -1;  // frame in which the wait began
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool done = false;
    bool stopped = false;
    bool ownsAwaited = false;   // child started by co_await Routine: stops with this one
    bool untilNegated = false;  // WaitWhile: resume once the condition turns false
    Component* host = nullptr;
    std::unique_ptr<std::function<bool()>> until;
    RoutineState* waiter = nullptr;         // routine that waits for this one
    std::shared_ptr<RoutineState> awaited;  // routine this one waits for

    bool UntilMet() const { return until && (*until)() != untilNegated; }
};

// Handle of a started routine; empty by default. Reads as finished once the routine ends or stops.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->done; }
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    void Clear() { state_.reset(); }
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

// --- waits ---------------------------------------------------------------------------

namespace detail {
void ArmWait(RoutineState* s, WaitKind kind, double seconds);
void ArmUntil(RoutineState* s, std::function<bool()>* owned, bool negated);
void ArmAwait(RoutineState* s, std::shared_ptr<RoutineState> other, bool owns);
std::shared_ptr<RoutineState> StartChild(RoutineState* parent, Routine&& child);
}  // namespace detail

template <WaitKind K>
struct TimedWait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::ArmWait(h.promise().state, K, seconds); }
    void await_resume() const noexcept {}
};

// Seconds of game time (follow the global time scale).
struct WaitForSeconds : TimedWait<WaitKind::GameSeconds> {
    explicit WaitForSeconds(double s) : TimedWait{s} {}
};
// Seconds of real time (ignore the time scale).
struct WaitForSecondsRealtime : TimedWait<WaitKind::RealSeconds> {
    explicit WaitForSecondsRealtime(double s) : TimedWait{s} {}
};
struct NextFrame : TimedWait<WaitKind::NextFrame> {
    NextFrame() : TimedWait{0} {}
};
struct EndOfFrame : TimedWait<WaitKind::EndOfFrame> {
    EndOfFrame() : TimedWait{0} {}
};

// g++ 12 destroys the temporaries of a co_await expression twice. Every awaiter here is therefore
// trivially destructible (what it owns moves out in await_ready or await_suspend), and the
// conditions handed to WaitUntil/WaitWhile must capture only references, pointers and plain values.
template <class F>
constexpr void CheckAwaitCapture() {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "capture only references, pointers or plain values in a co_await condition "
                  "(g++ 12 destroys co_await temporaries twice)");
}

namespace detail {
// First test of a condition the awaiter owns. A condition that throws is freed before the
// exception leaves: the awaiter is trivially destructible and would never free it.
inline bool TestOrRelease(std::function<bool()>*& predicate) {
    try {
        return (*predicate)();
    } catch (...) {
        delete std::exchange(predicate, nullptr);
        throw;
    }
}
}  // namespace detail

struct WaitUntil {
    std::function<bool()>* predicate;  // owned until armed
    template <class F>
    explicit WaitUntil(F&& p) : predicate(new std::function<bool()>(std::forward<F>(p))) {
        CheckAwaitCapture<F>();
    }
    bool await_ready() {
        if (!detail::TestOrRelease(predicate)) return false;
        delete std::exchange(predicate, nullptr);
        return true;
    }
    void await_suspend(Routine::Handle h) {
        detail::ArmUntil(h.promise().state, std::exchange(predicate, nullptr), false);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()>* predicate;  // owned until armed
    template <class F>
    explicit WaitWhile(F&& p) : predicate(new std::function<bool()>(std::forward<F>(p))) {
        CheckAwaitCapture<F>();
    }
    bool await_ready() {
        if (detail::TestOrRelease(predicate)) return false;
        delete std::exchange(predicate, nullptr);
        return true;
    }
    void await_suspend(Routine::Handle h) {
        detail::ArmUntil(h.promise().state, std::exchange(predicate, nullptr), true);
    }
    void await_resume() const noexcept {}
};

// co_await handle: waits for a routine started elsewhere (returns at once if it is not running).
struct WaitRoutine {
    std::shared_ptr<RoutineState>* state;  // owned until armed
    bool await_ready() {
        if (*state && !(*state)->done) return false;
        delete std::exchange(state, nullptr);
        return true;
    }
    void await_suspend(Routine::Handle h) {
        detail::ArmAwait(h.promise().state, std::move(*state), false);
        delete std::exchange(state, nullptr);
    }
    void await_resume() const noexcept {}
};
inline WaitRoutine operator co_await(const RoutineHandle& h) {
    return WaitRoutine{new std::shared_ptr<RoutineState>(h.state())};
}

struct Routine::promise_type::ChildAwaiter {
    Routine::Handle child;  // released from the Routine so the awaiter stays trivially destructible
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Routine::Handle h) {
        Routine body(std::exchange(child, {}));
        std::shared_ptr<RoutineState> started = detail::StartChild(h.promise().state, std::move(body));
        if (!started || started->done) return false;  // finished in its first step
        detail::ArmAwait(h.promise().state, std::move(started), true);
        return true;
    }
    void await_resume() const noexcept {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter{child.Release()};
}

}  // namespace sl
