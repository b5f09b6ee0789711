#include "platform/WalkProgress.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records the progress values and the looks at the Cancel; says Cancel from look `cancelAt` on.
class Recorder final : public platform::Feedback {
public:
    Recorder() { platform::SetFeedback(this); }
    ~Recorder() override { platform::SetFeedback(nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void showMessage(const QString&) override {}
    void closeMessage() override {}
    void setProgressVisible(bool) override {}
    void setProgressValue(int value) override { values.push_back(value); }
    bool cancelRequested() override { return ++looks >= cancelAt; }

    std::vector<int> values;
    int looks = 0;
    int cancelAt = 1 << 30;
};

// The steps counted row by row: each multiple of 10 that the integer percentage of a row done
// equals, once, never 0.
std::vector<int> RowByRow(long total) {
    std::vector<int> steps;
    for (long done = 1; done <= total; ++done) {
        const auto percent = static_cast<int>(done * 100 / total);
        if (percent % 10 == 0 && percent > 0 && (steps.empty() || steps.back() != percent)) {
            steps.push_back(percent);
        }
    }
    return steps;
}

TEST(WalkProgress, PassesTheStepsOfTheRowsDoneWhateverTheRowsEachCallReports) {
    for (const long total : {1L, 3L, 7L, 25L, 99L, 100L, 101L, 12293L}) {
        for (const long stride : {1L, 7L, 4096L}) {
            SCOPED_TRACE(testing::Message() << total << " rows, " << stride << " a call");
            Recorder recorder;
            platform::WalkProgress progress(total, false);
            for (long done = std::min(stride, total);; done = std::min(done + stride, total)) {
                EXPECT_TRUE(progress.reached(done));
                if (done == total) {
                    break;
                }
            }
            EXPECT_EQ(recorder.values, RowByRow(total));
            EXPECT_EQ(recorder.looks, 0); // a walk that does not look lets no event run
        }
    }
}

TEST(WalkProgress, LooksAtTheFirstAndTheLastRowAndStopsOnCancel) {
    {
        const long total = 3 * platform::kRowsPerLook;
        Recorder recorder;
        platform::WalkProgress progress(total);
        ASSERT_TRUE(progress.reached(1));
        EXPECT_EQ(recorder.looks, 1); // the first row
        for (long done = 2; done < total; ++done) {
            ASSERT_TRUE(progress.reached(done));
        }
        const int before = recorder.looks;
        ASSERT_TRUE(progress.reached(total));
        EXPECT_EQ(recorder.looks, before + 1); // the last row
    }
    Recorder recorder;
    recorder.cancelAt = 1;
    platform::WalkProgress progress(1000);
    EXPECT_FALSE(progress.reached(1));
}

} // namespace
