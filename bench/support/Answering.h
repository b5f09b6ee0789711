#pragma once

// The user of a benchmark: answers OK (Yes to a question, such as replacing a file) to every
// message, types a text at every prompt and chooses one path in every save dialog, so that a
// command runs as from its menu.

#include "platform/Prompter.h"

#include <QString>
#include <utility>

namespace bench {

class Answering final : public platform::Prompter {
public:
    explicit Answering(QString savePath = {}) : savePath_(std::move(savePath)) {
        platform::SetPrompter(this);
    }
    ~Answering() override { platform::SetPrompter(nullptr); }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

    platform::Answer message(const platform::MessageRequest& request) override {
        const bool question = request.buttons == platform::Buttons::YesNo ||
                              request.buttons == platform::Buttons::YesNoCancel;
        return question ? platform::Answer::Yes : platform::Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override {
        return QStringLiteral("bench");
    }
    QString openFile(const platform::FileDialogRequest&) override { return {}; }
    QString saveFile(const platform::FileDialogRequest&) override { return savePath_; }
    void beep() override {}

private:
    QString savePath_;
};

} // namespace bench
