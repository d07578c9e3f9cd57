/*
 * Checks how errors travel through the helpers that let a caller carry on after a failure. Step
 * turns whatever is thrown into an Error, hands it to the reporter and returns false; TrySilently
 * returns false without reporting. The end of the program is the exception that must pass through
 * both. Reporter and end action are set globally, so the fixture installs and removes them around
 * each test.
 */
#include "platform/runtime/Error.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace platform;

namespace {
// Collects what the step helpers report, and clears the reporter afterwards.
class Steps : public ::testing::Test {
protected:
    void SetUp() override {
        SetReporter([this](const Error& e) { reported.push_back(e); });
    }
    void TearDown() override {
        // The reporter holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        SetReporter(nullptr);
        SetEndAction(nullptr);
    }
    std::vector<Error> reported;
};
} // namespace

// Work done before the failure stays done, which is why 1 remains in the list. A standard
// exception is reported as number 5 with its own text, and a thrown int, which has no text, as
// number 5 with the standard one.
TEST_F(Steps, StepReportsAFailureAndTheCallerGoesOn) {
    std::vector<int> ran;
    EXPECT_FALSE(Step([&] {
        ran.push_back(1);
        Raise(err::TypeMismatch);
    }));
    EXPECT_FALSE(Step([] { throw std::runtime_error("disk full"); }));
    EXPECT_FALSE(Step([] { throw 42; }));
    EXPECT_TRUE(Step([&] { ran.push_back(2); }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].number, 13);
    EXPECT_EQ(reported[0].description, "Type mismatch");
    EXPECT_EQ(reported[1].number, 5);
    EXPECT_EQ(reported[1].description, "disk full");
    EXPECT_EQ(reported[2].number, 5);
    EXPECT_EQ(reported[2].description, "Invalid procedure call or argument");
}

TEST_F(Steps, TrySilentlySkipsWithoutAWord) {
    EXPECT_FALSE(TrySilently([] { throw Error(3021, "No current record."); }));
    EXPECT_TRUE(TrySilently([] {}));
    EXPECT_TRUE(reported.empty());
}

TEST_F(Steps, EndingTheProgramPassesThroughBothHelpers) {
    // The end action throws instead of ending the process, so the test can see whether the
    // exception gets out of helpers that otherwise catch even an int.
    SetEndAction([](int code) { throw ProgramEnded(code); });
    const std::function<bool(const std::function<void()>&)> helpers[] = {
        [](const std::function<void()>& f) { return Step(f); }, &TrySilently};
    for (const auto& helper : helpers) {
        try {
            helper([] { EndProgram(3); });
            ADD_FAILURE() << "the end of the program was swallowed";
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.code, 3);
        }
    }
    // Ending the program is not a failure, so the reporter must not hear of it.
    EXPECT_TRUE(reported.empty());
}

// Raise needs only the number; the text is looked up from it and is the same in description and
// what().
TEST(Errors, StandardTexts) {
    const struct {
        int number;
        const char* text;
    } cases[] = {{err::Overflow, "Overflow"},
                 {err::TypeMismatch, "Type mismatch"},
                 {err::InvalidUseOfNull, "Invalid use of Null"},
                 {err::FileNotFound, "File not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        try {
            Raise(c.number);
        } catch (const Error& e) {
            EXPECT_EQ(e.number, c.number);
            EXPECT_EQ(e.description, c.text);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}
