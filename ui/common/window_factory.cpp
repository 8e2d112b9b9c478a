#include "ui/common/window_factory.h"

#include <memory>

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "ui/common/screen_fit.h"

void WindowFactory::Register(const std::string& className, Creator creator) {
    creators_[className] = std::move(creator);
}

bool WindowFactory::IsRegistered(const std::string& className) const { return creators_.count(className) > 0; }

std::vector<std::string> WindowFactory::ClassNames() const {
    std::vector<std::string> names;
    for (const auto& [name, creator] : creators_) names.push_back(name);
    return names;
}

QWidget* WindowFactory::Create(Context& ctx, const std::string& className) const {
    auto it = creators_.find(className);
    if (it == creators_.end()) return nullptr;
    created_.push_back(className);
    return it->second(ctx);
}

int WindowFactory::ShowModal(QWidget* window) {
    KeepInsideScreen(window);
    if (auto* dlg = qobject_cast<QDialog*>(window)) return dlg->exec();
    // A plain widget: run a local loop until it is closed.
    QPointer<QWidget> guard(window);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    while (guard && guard->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

int WindowFactory::Open(Context& ctx, const std::string& className, const std::function<void(QWidget*)>& setup) {
    // The window is freed when it closes, and also when its setup or its showing throws.
    const std::unique_ptr<QWidget> w(Create(ctx, className));
    if (!w) {
        ShowWindowNotAvailable(ctx, className);
        return -1;
    }
    if (setup) setup(w.get());
    return ShowModal(w.get());
}

void ShowWindowNotAvailable(Context& ctx, const std::string& className) {
    if (ctx.MsgBoxes)
        ctx.MsgBoxes->Show(MsgIcon::Information, ctx.Lang_MSG_Title_Message,
                           ReplaceTextFirst(LangText(ctx, LangKey("Lang_Tool_WindowNotAvailable", "{0}")), "{0}",
                                            className));
}
