#pragma once

// The answers of a run that no user watches (fuzz targets, benchmarks): every message is
// acknowledged without showing, no file is chosen and no beep sounds, so that nothing waits.

#include "platform/Prompter.h"

namespace fuzzsupport {

class AnsweringPrompter final : public platform::Prompter {
public:
    platform::Answer message(const platform::MessageRequest&) override {
        return platform::Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const platform::FileDialogRequest&) override { return {}; }
    QString saveFile(const platform::FileDialogRequest&) override { return {}; }
    void beep() override {}
};

} // namespace fuzzsupport
