/*
 * Runs scanner work under run_watched, which takes the work, a stop callback, StallLimits and a
 * cause. The work receives a Beat to call as it makes progress. The first test checks that work
 * which keeps beating runs to the end without being stopped, and that a ScanError the work throws
 * comes back unchanged. The second test uses work that never beats. It checks that the stop
 * callback runs once and that the call ends in the cause's text, whether the stop lets the work
 * return or not.
 */
#include "lister/pictures/scanner.h"
#include "lister/pictures/stall_watch.h"
#include "platform/cause/cause_words.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

using namespace gavelry;
using namespace std::chrono_literals;

namespace {

// What the call ended in: its ScanError's text, or "" when it came back.
std::string ending_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const lister::ScanError& e) {
        return e.what();
    }
    return {};
}

TEST(StallWatch, WorkThatEndsGivesItsResultAndItsOwnError)
{
    int lines = 0;
    EXPECT_EQ(ending_of([&] {
                  lister::run_watched(
                      [&lines](const lister::Beat& beat) {
                          // Each of the 98 lines calls beat() right after it is counted. The work
                          // is never silent long enough to be stopped under the default limits,
                          // and the stop callback fails the test if it is ever called.
                          for (int i = 0; i < 98; ++i) {
                              ++lines;
                              beat();
                          }
                      },
                      [] { ADD_FAILURE() << "a device that answered was stopped"; }, {}, cause::scanner_stopped());
              }),
              "");
    EXPECT_EQ(lines, 98);
    // The work's own ScanError must come through unchanged, not be replaced by the cause's words.
    EXPECT_EQ(ending_of([] {
                  lister::run_watched([](const lister::Beat&) { throw lister::ScanError("The scanner sent an empty picture."); },
                                      [] {}, {}, cause::scanner_stopped());
              }),
              "The scanner sent an empty picture.");
}

// A device that never answers: the wait gives up with the program's words,
// whether the stop brings the call back or the call stays stuck in the driver.
TEST(StallWatch, ASilentDeviceIsStoppedAndTheWaitEndsInTheProgramsWords)
{
    struct Case {
        const char* name;
        bool stop_brings_it_back;
        QString cause;
        std::string text;
    };
    const Case cases[] = {
        {"read_returns_after_stop", true, cause::scanner_stopped(), "The scanner stopped sending the picture."},
        {"stuck_for_good", false, cause::scanner_stopped(), "The scanner stopped sending the picture."},
        {"device_list_stuck", false, cause::scanners_no_answer(), "The scanners did not answer in time."},
    };
    for (const Case& c : cases) {
        // The promises and the counter live in shared_ptrs captured by value. In the stuck case
        // the work is still waiting after run_watched has returned, and these objects must stay
        // alive until it finishes.
        auto answer = std::make_shared<std::promise<void>>();
        auto ended = std::make_shared<std::promise<void>>();
        auto stops = std::make_shared<std::atomic<int>>(0);
        auto stopped = std::make_shared<std::promise<void>>();
        const bool back = c.stop_brings_it_back;
        // The second limit is ten minutes when the stop releases the work, so that case can only
        // end by the work coming back. When the work stays stuck it is 1 ms, so the wait has to
        // give up on its own.
        const lister::StallLimits limits{1ms, back ? std::chrono::milliseconds(10min) : 1ms};
        const std::string text = ending_of([&] {
            lister::run_watched(
                [answer = answer->get_future().share(), ended](const lister::Beat&) {
                    answer.wait();
                    ended->set_value();
                    throw lister::ScanError("The scan stopped: Operation was cancelled");
                },
                [answer, stops, stopped, back] {
                    // Only the first stop acts. A second call setting the same promises again
                    // would throw std::future_error.
                    if (++*stops != 1)
                        return;
                    if (back)
                        answer->set_value();
                    stopped->set_value();
                },
                limits, c.cause);
        });
        // The expected text is the cause's sentence. The ScanError the work throws after it is
        // released ("Operation was cancelled") must not be what the call ends in.
        EXPECT_EQ(text, c.text) << c.name;
        if (!back)
            answer->set_value(); // what the driver would do some day; the command did not wait for it
        // Waiting for both promises here makes sure the work has ended and the stop has run before
        // the next case starts. Exactly one stop is then checked.
        ended->get_future().wait();
        stopped->get_future().wait();
        EXPECT_EQ(stops->load(), 1) << c.name;
    }
}

}
