// The end-to-end bench as the operator meets it: US-English number texts, clicks on the window's items, and checks of the trace and its timing.
#pragma once

#include "endtoend/EndToEndFixture.h"

#include "platform/RadioGroup.h"

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One step of an expected trace: a line with exactly this message, or one or
// more consecutive "RX: " lines that together carry these bytes.
struct Step {
    bool received = false;
    std::string text;
};

inline Step Line(std::string message) { return {false, std::move(message)}; }
inline Step State(const std::string& state) { return {false, StateLine(state)}; }
inline Step Rx(std::string hex) { return {true, std::move(hex)}; }

inline std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The end-to-end bench as the operator meets it: US-English number texts,
// clicks on the window's items, and checks of the trace and its timing.
class OperatorEndToEndTest : public EndToEndFixture {
protected:
    void SetUp() override
    {
        EndToEndFixture::SetUp();
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        EndToEndFixture::TearDown();
        QLocale::setDefault(savedLocale_);
    }

    // The trace from index from on follows steps, line by line.
    ::testing::AssertionResult TraceFollows(std::size_t from, const std::vector<Step>& steps) const
    {
        std::size_t i = from;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const Step& step = steps[s];
            if (!step.received) {
                if (i >= TraceSize() || Message(i) != step.text)
                    return Mismatch(from, i, s, "\"" + step.text + "\"");
                ++i;
                continue;
            }
            std::string bytes;
            for (; i < TraceSize() && Message(i).starts_with(ReceivedPhrase); ++i) {
                if (!bytes.empty())
                    bytes += ' ';
                bytes.append(Message(i), ReceivedPhrase.size());
            }
            if (bytes != step.text)
                return Mismatch(from, i, s, "received bytes " + step.text + ", got \"" + bytes + "\"");
        }
        return ::testing::AssertionSuccess();
    }

    // The last line before index that starts with prefix.
    std::size_t LastBefore(std::size_t index, const std::string& prefix) const
    {
        for (std::size_t i = index; i-- > 0;)
            if (Message(i).rfind(prefix, 0) == 0)
                return i;
        ADD_FAILURE() << "no line starting with \"" << prefix << "\" before line " << index;
        return index;
    }

    // The first tick line at or after from, whatever its state.
    std::optional<std::size_t> NextStateLine(std::size_t from) const
    {
        return FindLine(std::string(TickPhrase), from);
    }

    // A delay the program keeps: a generous band around the nominal value.
    static void ExpectAbout(std::chrono::milliseconds measured, int nominalMs, const std::string& what)
    {
        EXPECT_GE(measured.count(), nominalMs / 2) << what;
        EXPECT_LE(measured.count(), nominalMs * 5 / 2) << what;
    }

    // The operator's click on an item of a radio group.
    static void ClickItem(TRadioGroup* group, int index)
    {
        QRadioButton* item = group->Item(index);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(6, item->height() / 2));
        ASSERT_EQ(group->ItemIndex(), index) << "the click did not reach the item";
    }

private:
    ::testing::AssertionResult Mismatch(std::size_t from, std::size_t at, std::size_t step,
                                        const std::string& wanted) const
    {
        auto failure = ::testing::AssertionFailure();
        failure << "step " << step << " expected " << wanted << " at line " << at << "; the trace:\n";
        for (std::size_t i = from; i < TraceSize() && i < at + 5; ++i)
            failure << "  [" << i << "] " << Message(i) << '\n';
        return failure;
    }

    QLocale savedLocale_;
};
