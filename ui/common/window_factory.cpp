#include "ui/common/window_factory.h"

#include <memory>

#include <QDialog>
#include <QEvent>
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

namespace {

// Ends the modal loop when the window is hidden or goes (not when it is only minimised).
class ModalEnd final : public QObject {
public:
    ModalEnd(QWidget* window, QEventLoop& loop) : window_(window), loop_(loop) { window->installEventFilter(this); }
    ~ModalEnd() override {
        if (window_) window_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Destroy || (event->type() == QEvent::Hide && window_ && !window_->isVisible()))
            loop_.quit();
        return false;
    }

private:
    QPointer<QWidget> window_;
    QEventLoop& loop_;
};

}  // namespace

int WindowFactory::ShowModal(QWidget* window) {
    KeepInsideScreen(window);
    // The modal loop runs while the window is on the screen, whenever and however it is hidden: a
    // window may close inside its own showing (a stop taken during the read it makes as it opens,
    // a read that failed), before QDialog::exec would have started its loop, which would then wait
    // for a window that has gone, its opener held disabled.
    QPointer<QWidget> guard(window);
    auto* dlg = qobject_cast<QDialog*>(window);
    if (dlg) dlg->setResult(0);
    const Qt::WindowModality modality = window->windowModality();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(Qt::ApplicationModal);
    {
        QEventLoop loop;
        const ModalEnd end(window, loop);
        window->show();
        if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
    }
    if (!guard) return 0;
    window->setWindowModality(modality);
    return dlg ? dlg->result() : 0;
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
