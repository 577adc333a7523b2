#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class NorvaneCtrl;

// Walks the user through a list of runtime permissions one at a time: for each one not yet
// granted it explains in a message dialog why it is needed, asks the system for it, waits a
// moment and records whether it was granted. The owner calls Update once per frame.
class PermissionChecker {
public:
    enum class KIND {
        COARSE_LOCATION = 0,
        READ_PHONE_STATE = 1,
        READ_CALL_LOG = 2,
        RECEIVE_SMS = 3,
        READ_CONTACTS = 4,
        NOTIFICATION_LISTENER = 5, // not a runtime permission: asked through the band controller
    };
    enum class STATE {
        IDLE = 0,
        START_CHECK = 1,
        WAIT_DIALOG = 2,
        WAIT_CLOSE_DIALOG = 3,
        WAIT_PERMISSION_DIALOG_INTERVAL = 4,
        TO_NEXT_CHECK = 5,
    };

    // Seconds between the request and the verdict.
    static constexpr float PERMISSION_DIALOG_INTERVAL_SEC = 1.0f;

    // Index = KIND; none for the notification listener.
    static constexpr std::array<const char*, 6> PERMISSION_NAMES = {
        "android.permission.ACCESS_COARSE_LOCATION",
        "android.permission.READ_PHONE_STATE",
        "android.permission.READ_CALL_LOG",
        "android.permission.RECEIVE_SMS",
        "android.permission.READ_CONTACTS",
        nullptr,
    };
    static constexpr std::array<const char*, 6> EXPLANATION_KEYS = {
        "msg_permission_bluetooth",
        "msg_permission_call",
        "msg_permission_call_history",
        "msg_permission_sms",
        "msg_permission_contact",
        "msg_permission_noti",
    };

    // The part of the message dialog the checker uses: a text with an OK button only, the
    // answer (OK, or CANCEL from the back key), and the end of the closing animation.
    class Dialog {
    public:
        virtual ~Dialog() = default;
        virtual void ShowOKOnly(const std::string& message) = 0;
        virtual bool IsOK() const = 0;
        virtual bool IsCancel() const = 0;
        virtual bool IsAnimEnd() const = 0;
    };

    // Any message dialog with ShowOKOnly, GetResult and IsAnimEnd (MessageDialogCtrl).
    template <class D>
    static constexpr bool IS_MESSAGE_DIALOG = requires(D& d, const std::string& text) {
        d.ShowOKOnly(text);
        { d.GetResult() == D::RESULT::OK } -> std::convertible_to<bool>;
        { d.GetResult() == D::RESULT::CANCEL } -> std::convertible_to<bool>;
        { d.IsAnimEnd() } -> std::convertible_to<bool>;
    };

    // The dialog may be none (nothing is explained then); the controller may be none when no
    // notification-listener check is asked for.
    PermissionChecker(std::unique_ptr<Dialog> dialog, NorvaneCtrl* norvaneCtrl);
    template <class D>
        requires IS_MESSAGE_DIALOG<D>
    PermissionChecker(D* messageDialog, NorvaneCtrl* norvaneCtrl)
        : PermissionChecker(messageDialog ? std::make_unique<DialogOf<D>>(*messageDialog) : nullptr, norvaneCtrl)
    {
    }

    // The list is not empty; an empty one ends at once with everything authorized.
    void StartCheck(std::vector<KIND> kindList);
    void Update(float dt);
    bool IsEnd() const { return mState == STATE::IDLE; }
    bool IsAllAuthroized() const { return mIsAllAuthorized; }
    bool HasUserAuthorized(KIND kind) const;

    STATE GetState() const { return mState; }
    KIND GetCurrentKind() const { return mCurrentKind; }

private:
    template <class D> class DialogOf : public Dialog {
    public:
        explicit DialogOf(D& dialog) : mDialog(dialog) { }
        void ShowOKOnly(const std::string& message) override { mDialog.ShowOKOnly(message); }
        bool IsOK() const override { return mDialog.GetResult() == D::RESULT::OK; }
        bool IsCancel() const override { return mDialog.GetResult() == D::RESULT::CANCEL; }
        bool IsAnimEnd() const override { return mDialog.IsAnimEnd(); }

    private:
        D& mDialog;
    };

    void Request(KIND kind);

    std::unique_ptr<Dialog> mMessageDialog;
    NorvaneCtrl* mNorvaneCtrl = nullptr;
    STATE mState = STATE::IDLE;
    std::vector<KIND> mTargetList;
    std::size_t mTargetIndex = 0;
    KIND mCurrentKind = KIND::COARSE_LOCATION;
    float mWaitTimer = 0;
    bool mIsAllAuthorized = true;
    // The explanation was dismissed: the kind is refused without asking the system.
    bool mIsExplanationCancelled = false;
};

std::string ToString(PermissionChecker::KIND kind);
std::string ToString(PermissionChecker::STATE state);

} // namespace nv
