#pragma once
// Shared test doubles: fake clock and sleeper, recorded message boxes, temporary folders and a
// fresh Context wired to them.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/context.h"

// Fake time: the tick count and the wall clock advance only through Advance() or SleepMs().
class FakeClock final : public IClock, public ISleeper {
public:
    uint32_t TickCount() override { return tick_; }
    std::chrono::system_clock::time_point Now() override { return wall_; }
    void SleepMs(int ms) override { Advance(ms); }
    void Advance(int ms) {
        tick_ += static_cast<uint32_t>(ms);
        wall_ += std::chrono::milliseconds(ms);
    }
    void SetTick(uint32_t t) { tick_ = t; }
    void SetWall(std::chrono::system_clock::time_point t) { wall_ = t; }
    int sleptMs = 0;

private:
    uint32_t tick_ = 1000;
    std::chrono::system_clock::time_point wall_ = std::chrono::system_clock::from_time_t(1700000000);
};

// Records every box; OkCancel and InputText answer from queues (defaults: Cancel, nullopt).
class RecordingMessageBoxes final : public IMessageBoxes {
public:
    struct Box {
        std::string kind;  // "show", "okcancel", "input", "memo"
        MsgIcon icon = MsgIcon::None;
        std::string title, text;
        bool cancelIsDefault = false, topmost = false;
    };
    std::vector<Box> boxes;
    std::deque<bool> okCancelAnswers;
    std::deque<std::optional<std::string>> inputAnswers;

    void Show(MsgIcon icon, const std::string& title, const std::string& text) override {
        boxes.push_back({"show", icon, title, text});
    }
    bool OkCancel(MsgIcon icon, const std::string& title, const std::string& text, bool cancelIsDefault,
                  bool topmost) override {
        boxes.push_back({"okcancel", icon, title, text, cancelIsDefault, topmost});
        if (okCancelAnswers.empty()) return false;
        bool a = okCancelAnswers.front();
        okCancelAnswers.pop_front();
        return a;
    }
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                         const std::string&) override {
        boxes.push_back({"input", MsgIcon::None, caption, prompt});
        if (inputAnswers.empty()) return std::nullopt;
        auto a = inputAnswers.front();
        inputAnswers.pop_front();
        return a;
    }
    void ShowMemo(const std::string& text) override { boxes.push_back({"memo", MsgIcon::None, "", text}); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (auto& b : boxes) t.push_back(b.text);
        return t;
    }
};

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string() + "/"; }  // with trailing "/"
    // Writes a file below the folder (creating folders) and returns its full path.
    std::string Write(const std::string& relPath, const std::string& content) const;

private:
    std::filesystem::path path_;
};

// A fresh context for one test: fake clock and sleeper, recorded boxes, fast timing, and every
// environment folder inside a temporary root. ProgramDir is <root>/prog/ with an empty files/.
struct TestContext {
    TestContext();
    // Copies the shipped files folder (or a fixture under tests/fixtures/<name>) into ProgramDir.
    void UseShippedFiles();
    void UseFixture(const std::string& name);
    std::string FilesDir() const { return ctx.Env.ProgramDir + "files/"; }

    TempDir root;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<RecordingMessageBoxes> boxes;
    Context ctx;
};

std::string SourcePath(const std::string& rel);  // path below the source tree
std::string ReadFileText(const std::string& path);
