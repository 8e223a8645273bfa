#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>

namespace gavelry::net {

// Thrown by the pump of a call nobody waits for any more; it ends the
// transfer at the client's next pump.
struct CallAbandoned : std::exception {
    const char* what() const noexcept override { return "The request was abandoned."; }
};

// A call made on a thread of its own while the caller goes on, such as the
// next page of a paged reply fetched while this page's rows are written.
// The work gets the pump its HttpClient runs: no window events on that
// thread, and CallAbandoned once the answer is no longer wanted. take()
// waits, running the caller's pump, and gives the answer or throws what the
// work threw; an answer not taken is abandoned, and the end waits for the
// thread.
template <class T>
class CallAhead {
public:
    using Work = std::function<T(const std::function<void()>& pump)>;

    explicit CallAhead(Work work)
        : answer_(std::async(std::launch::async, [this, work = std::move(work)] {
              return work([this] {
                  if (abandoned_.load())
                      throw CallAbandoned();
              });
          }))
    {
    }
    ~CallAhead()
    {
        abandoned_.store(true);
        if (answer_.valid())
            answer_.wait();
    }
    CallAhead(const CallAhead&) = delete;
    CallAhead& operator=(const CallAhead&) = delete;

    T take(const std::function<void()>& pump)
    {
        while (answer_.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (pump)
                pump();
        return answer_.get();
    }

private:
    std::atomic<bool> abandoned_{false};
    std::future<T> answer_;
};

}
