/*
 * Answers the program's prompts from a queue that a test fills through expect(), taking the
 * replies strictly in order. Each prompt method first records its request, then calls next(),
 * which pops the front reply and fails the test when the queue is empty or the reply is of another
 * kind. The constructor installs this prompter in place of the one it finds, and the destructor
 * puts that one back and fails the test on replies left unused.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace testing_support {

Reply AnswerWith(platform::Answer answer) {
    return {Reply::Kind::Message, answer, {}};
}
Reply TypeText(const QString& text) {
    return {Reply::Kind::Input, platform::Answer::Ok, text};
}
Reply FillOnScreen() {
    // onScreen set makes ask() hand the box to the on-screen prompter instead of returning the
    // reply's text.
    return {Reply::Kind::Input, platform::Answer::Ok, {}, true};
}
Reply ChooseFile(const QString& path) {
    return {Reply::Kind::OpenFile, platform::Answer::Ok, path};
}
Reply SaveAs(const QString& path) {
    return {Reply::Kind::SaveFile, platform::Answer::Ok, path};
}

// previous_ is read before SetPrompter so the destructor can restore it; a prompter made while
// another lives puts the outer one back when it ends.
ScriptedPrompter::ScriptedPrompter() : previous_(platform::InstalledPrompter()) {
    platform::SetPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter() {
    platform::SetPrompter(previous_);
    EXPECT_TRUE(replies_.empty()) << replies_.size() << " expected prompt(s) never came";
}

Reply ScriptedPrompter::next(Reply::Kind kind, const QString& what) {
    if (replies_.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << what.toStdString();
        // Cancel with empty text, so the code under test goes on as it would after a cancelled
        // prompt.
        return {kind, platform::Answer::Cancel, {}};
    }
    Reply reply = replies_.front();
    replies_.pop_front();
    // A reply of the wrong kind is still taken off the queue and returned, so the replies after it
    // keep their order.
    if (reply.kind != kind) {
        ADD_FAILURE() << "prompt of another kind than expected: " << what.toStdString();
    }
    return reply;
}

platform::Answer ScriptedPrompter::message(const platform::MessageRequest& request) {
    messages_.push_back(request);
    return next(Reply::Kind::Message, request.text).answer;
}

QString ScriptedPrompter::input(const QString& prompt, const QString& title,
                                const QString& defaultText) {
    return ask(prompt, title, defaultText, false);
}

QString ScriptedPrompter::fileTextInput(const QString& prompt, const QString& title,
                                        const QString& defaultText) {
    return ask(prompt, title, defaultText, true);
}

QString ScriptedPrompter::ask(const QString& prompt, const QString& title,
                              const QString& defaultText, bool fileText) {
    inputPrompts_ << prompt;
    inputs_.push_back({prompt, title, defaultText});
    const Reply reply = next(Reply::Kind::Input, prompt);
    if (!reply.onScreen) {
        return reply.text;
    }
    // This prompter stays installed: what the box asks while it shows comes from the script.
    platform::Prompter& onScreen = platform::OnScreenPrompter();
    return fileText ? onScreen.fileTextInput(prompt, title, defaultText)
                    : onScreen.input(prompt, title, defaultText);
}

QString ScriptedPrompter::openFile(const platform::FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    return next(Reply::Kind::OpenFile, request.title).text;
}

QString ScriptedPrompter::saveFile(const platform::FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    return next(Reply::Kind::SaveFile, request.title).text;
}

} // namespace testing_support
