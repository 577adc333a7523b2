#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/http/HttpClient.h"
#include "platform/services/AppLanguage.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/AccountCredential.h"
#include "storage/savedata/SaveData.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "stress/screens/PieGraphController.h"
#include "scale/screens/WeightDetailCtrl.h"
#include "scale/store/BodyFatScaleDB.h"
#include "tests/support/scene/LabelFit.h"
#include "tests/support/scene/SceneTest.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/dialogs/DayDialogCtrl.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/TextEditDialogCtrl.h"
#include "ui/dialogs/TimeDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "ui/frame/FrameScenes.h"
#include "stress/screens/StressCheckHistory.h"
#include "ui/frame/Main.h"
#include "ui/localization/LocalizationTable.h"
#include "ui/localization/StringTable.h"
#include "ui/screen/ScreenStack.h"
#include "ui/top/TopCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace nv {
namespace {

// Every page of the main scene beside the top screen, each dialog with the captions its callers
// give it, and the toast, drawn in the real fonts of each of the fourteen languages: each label
// stays inside its box and no two overlap, and each stands out from what it is drawn on, in the
// light and the dark colour set. The profile holds long names and a long e-mail address.
class ScreenLabelFitTest : public test::SceneTest, public ::testing::WithParamInterface<test::Look> {
protected:
    void SetUp() override
    {
        FixClock("Asia/Tokyo", DateTime(2024, 5, 20, 9, 30, 0));
        AppLanguage::SetOverride(std::string(GetParam().language));
        CurrentTheme::Set(GetParam().theme);
        test::MarkFirstRunDone();
        SaveData::SetStressCheck(true);
        auto profile = SaveData::GetProfile();
        profile->mailAddr = "hanako.yamamoto-suzuki@research.example-company.co.jp";
        AccountCredential().Set("0123456789abcdef");
        profile->name = "Hanako Yamamoto-Suzuki";
        profile->company = "Norvane Health Laboratories International";
        profile->department = "Occupational Health";
        SaveData::SaveProfile();
        RegisterFrameScenes(loop.Scenes());
        loop.Scenes().LoadSceneNow(STARTUP_SCENE_NAME);
        for (int i = 0; i < 30 && loop.Scenes().ActiveScene().Name() != MAIN_SCENE_NAME; ++i)
            Frame();
        ASSERT_EQ(loop.Scenes().ActiveScene().Name(), MAIN_SCENE_NAME);
        Frame();
        main = Find("Main")->GetComponent<Main>();
    }
    void TearDown() override { AppLanguage::SetOverride(""); }

    std::string Language() const { return std::string(GetParam().language); }
    std::string LookName() const { return Language() + (GetParam().theme == Theme::DARK ? "-dark" : ""); }
    void Expect(const char* under, size_t atLeast)
    {
        GameObject* object = Find(under);
        ASSERT_NE(object, nullptr) << under;
        ASSERT_TRUE(object->ActiveInHierarchy()) << under << " is not shown";
        SCOPED_TRACE(under);
        fit.ExpectFitAndNoOverlap(loop.Scenes(), Language(), *object, atLeast);
        fit.ExpectContrast(*object);
        fit.Save("label-fit/" + LookName() + "-" + std::to_string(++shot) + "-" + under + ".png");
    }
    void OpenPage(const char* name)
    {
        ScreenCtrl* page = Find(name)->GetComponent<ScreenCtrl>();
        main->Open(page);
        UntilFront(page);
        Settle();
        // The page lays out what the failed request left it; its rows settle within frames.
        Frames(20);
    }
    // Until `page` is in front and the stack's slide has ended.
    void UntilFront(const ScreenCtrl* page)
    {
        ASSERT_TRUE(FramesUntil([this, page] {
            const ScreenStack* stack = main->GetScreenStack();
            return stack->GetState() == ScreenStack::STATE::IDLE && stack->GetFrontScreen() == page;
        }, 600)) << page->Owner().Name();
    }
    void CloseAndUntilTop()
    {
        main->CloseCurrentScreen();
        UntilFront(main->GetTopCtrl());
    }
    // A page that asks the server (none listens here) goes on once the failure has come.
    static void Settle()
    {
        while (HttpClient::Shared().ActiveCount() > 0)
            HttpClient::Shared().Update(20);
    }
    void Frames(int n) { Step(n); }
    // Draws a dialog once its slide has ended, then answers it with cancel.
    template <class Dialog> void ExpectDialog(Dialog* dialog, size_t atLeast)
    {
        ASSERT_TRUE(FramesUntil([dialog] { return dialog->Owner().ActiveSelf() && dialog->IsAnimEnd(); }, 600));
        Expect(dialog->Owner().Name().c_str(), atLeast);
        dialog->PushCancelButton();
        ASSERT_TRUE(FramesUntil([dialog] { return !dialog->Owner().ActiveSelf() && dialog->IsAnimEnd(); }, 120));
    }
    static std::string S(const char* key) { return StringTable::GetString(key); }

    Main* main = nullptr;
    test::LabelFit fit;
    int shot = 0;
};

TEST_P(ScreenLabelFitTest, ProfileAndInitialSettingPagesAndTheirDialogs)
{
    OpenPage("ProfileSettingCtrl");
    Expect("ProfileSettingCtrl", 12);
    // The e-mail address takes at most two lines, shrinking before it would take a third.
    const GameObject* mail = Find("ProfileSettingCtrl/AccountCard_NVC_TOP_BG0/MailAddrRow/MailAddrText");
    ASSERT_NE(mail, nullptr);
    EXPECT_LE(fit.Lines(*mail->GetComponent<Text>(), Language()), 2) << mail->GetComponent<Text>()->GetText();
    Click("NameEditButton");
    ExpectDialog(main->GetTextEditDialogCtrl(), 3);
    Click("BirthdayEditButton");
    ExpectDialog(main->GetDayDialogCtrl(), 3);
    Click("HeightEditButton");
    ExpectDialog(main->GetValueDialogCtrl(), 3);
    // The two-wheel pickers with each wheel's unit: kilograms and tenths, stones and pounds, feet
    // and inches.
    for (const auto& [weight, height] : { std::pair { WeightUnit::KG, HeightUnit::FT_IN }, std::pair { WeightUnit::ST_LB, HeightUnit::FT_IN } }) {
        SaveData::SetWeightUnit(weight);
        SaveData::SetHeightUnit(height);
        Click("WeightEditButton");
        ExpectDialog(main->GetValueDialogCtrl(), 3);
        Click("HeightEditButton");
        ExpectDialog(main->GetValueDialogCtrl(), 3);
    }
    Click("LoginLogoutButton"); // signed in: sends what it can, then asks before signing out
    Settle();
    ExpectDialog(main->GetMessageDialogCtrl(), 2);
    CloseAndUntilTop();

    OpenPage("InitialSettingCtrl");
    Expect("InitialSettingCtrl", 10);
    Click("StepAimEditButton");
    ExpectDialog(main->GetValueDialogCtrl(), 3);
}

TEST_P(ScreenLabelFitTest, AccountAndFixedTextPages)
{
    const struct {
        const char* page;
        size_t atLeast;
    } pages[] = {
        { "LoginCtrl", 4 },
        { "AccountRegisterCtrl", 4 },
        { "PrivacyPolicyCtrl", 2 },
        { "InfoTextCtrl", 1 },
        { "LicenseTextCtrl", 1 },
    };
    for (const auto& p : pages) {
        OpenPage(p.page);
        Expect(p.page, p.atLeast);
        CloseAndUntilTop();
    }
}

TEST_P(ScreenLabelFitTest, DialogsWithTheirCallersCaptionsAndTheToast)
{
    main->GetMessageDialogCtrl()->Show(S("confirm_all_erase"));
    ExpectDialog(main->GetMessageDialogCtrl(), 2);
    main->GetMessageDialogCtrl()->ShowOKOnly(S("msg_permission_noti"));
    ExpectDialog(main->GetMessageDialogCtrl(), 1);
    main->GetMessageDialogCtrl()->ShowOKOnly(S("msg_storage_read_only"));
    ExpectDialog(main->GetMessageDialogCtrl(), 1);
    main->GetTimeDialogCtrl()->Show(S("time_detect_start"), 22, 30);
    ExpectDialog(main->GetTimeDialogCtrl(), 3);
    main->GetDayDialogCtrl()->Show(S("birthday"), 1990, 3, 31);
    ExpectDialog(main->GetDayDialogCtrl(), 3);
    main->GetValueDialogCtrl()->Show(S("body_weight"), 60, 200, 20, "kg");
    ExpectDialog(main->GetValueDialogCtrl(), 3);
    main->GetTextEditDialogCtrl()->Show(S("name"), "Hanako Yamamoto-Suzuki");
    ExpectDialog(main->GetTextEditDialogCtrl(), 3);
    main->GetWeightDialogCtrl()->Show(S("title_weight"));
    main->GetWeightDialogCtrl()->UpdateText("62.4kg", S("weight_measuring"));
    ExpectDialog(main->GetWeightDialogCtrl(), 2);

    for (const char* key : { "err_info_relogin", "weight_measurement_completed", "time_out_measure", "failed_read_scale" }) {
        main->GetToastCtrl()->ShowToast(S(key));
        Frames(40); // faded in
        Expect("ToastCtrl", 1);
        Frames(200);
    }
}

TEST_P(ScreenLabelFitTest, StressMeasurementPieAndHistory)
{
    OpenPage("HeartBeatMeasurementCtrl");
    Expect("HeartBeatMeasurementCtrl", 2);
    // A page title is one line beside its buttons.
    const auto oneLine = [this](const char* path) {
        const GameObject* title = Find(path);
        ASSERT_NE(title, nullptr) << path;
        EXPECT_EQ(fit.Lines(*title->GetComponent<Text>(), Language()), 1) << path << " \"" << title->GetComponent<Text>()->GetText() << '"';
    };
    oneLine("HeartBeatMeasurementCtrl/Header_NVC_TOP_BG2/CaptionText");
    auto* page = Find("HeartBeatMeasurementCtrl")->GetComponent<HeartBeatMeasurementCtrl>();
    auto* pie = Find("pieGraphController")->GetComponent<PieGraphController>();
    page->ShowPie({});
    ASSERT_TRUE(FramesUntil([pie] { return pie->GetState() == PieGraphController::STATE::ENDVIEW; }, 400));
    Expect("HeartBeatMeasurementCtrl", 6);

    NorvaneDB& db = *main->GetNorvaneDB();
    db.AddStressCheckHistoryData(DateTime(2024, 5, 1, 7, 5, 0), 587);
    db.AddStressCheckHistoryData(DateTime(2024, 5, 12, 21, 40, 0), 1000);
    std::vector<NorvaneDB::StressCheckBeat> beats;
    for (int i = 0; i < 100; ++i)
        beats.push_back({ static_cast<float>(i) * 0.85f, 66 + (i * 5) % 9, 4 });
    db.AddStressCheckHistoryData(DateTime(2024, 5, 20, 9, 0, 0), 250, beats);
    Click("HistoryButton");
    UntilFront(Find("StressCheckHistory")->GetComponent<ScreenCtrl>());
    Expect("StressCheckHistory", 6);
    oneLine("StressCheckHistory/Header_NVC_TOP_BG2/CaptionText");
    auto* history = Find("StressCheckHistory")->GetComponent<StressCheckHistory>();
    history->ShowDetail(2);
    ASSERT_TRUE(FramesUntil([history] { return history->IsDetailShown(); }, 600));
    Expect("StressCheckDetail", 9);
}

TEST_P(ScreenLabelFitTest, SettingsMenu)
{
    OpenPage("SettingCtrl");
    Expect("SettingCtrl", 10);
}

TEST_P(ScreenLabelFitTest, WeightPageAndTheBodyCompositionChart)
{
    OpenPage("WeightDetailCtrl");
    auto* page = Find("WeightDetailCtrl")->GetComponent<WeightDetailCtrl>();
    BodyFatScaleDB::WeightDataSetResult w;
    w.strDateTime = "2024-05-20 09:00:00";
    w.weightsum = 62.4f;
    w.BMI = 21.6f;
    w.fatRate = 22.5f;
    w.muscle = 44.8f;
    w.boneMass = 4.1f;
    w.moisture = 55.3f;
    w.BMR = 1321;
    w.proteinRate = 17.2f;
    w.visceralFat = 7;
    w.subcutaneousFat = 18.4f;
    w.physicalAge = 38;
    w.newAdc = 512;
    page->SetWeightDataForUI(w);
    Frames(5);
    // The chart's labels take the colour of their rank, which is not held to the contrast rule.
    fit.ExpectFitAndNoOverlap(loop.Scenes(), Language(), *Find("WeightDetailCtrl"), 12);
    fit.Save("label-fit/" + Language() + "-weight.png");
    // The chart's labels sit beside its corners, not on them.
    const GameObject& chart = *Find("RadarChartPolygonUGUIBg1");
    const RectTransform& rt = chart.GetRectTransform();
    const Rect r = rt.GetRect();
    std::vector<Vector2> corners;
    for (int i = 0; i < 5; ++i) {
        const float angle = static_cast<float>((90.0 - 72.0 * i) * 3.14159265358979 / 180.0);
        corners.push_back(rt.LocalToWorld({ r.x + r.width / 2 * (1 + std::cos(angle)), r.y + r.height / 2 * (1 + std::sin(angle)) }));
    }
    fit.ExpectClearOf(*Find("RadarCard_NVC_TOP_BG0"), corners);
}

// The detail charts' time axes, whose labels are longest in twelve-hour languages: one size,
// and none past the chart's card.
TEST_P(ScreenLabelFitTest, DetailChartsTimeLabelsStayInsideTheirCards)
{
    for (const char* page : { "SportDetailCtrl", "RateDetailCtrl" }) {
        SCOPED_TRACE(page);
        OpenPage(page);
        const std::string card = std::string(page) + "/GraphCard_NVC_TOP_BG0";
        const GameObject* chart = Find(card + (page == std::string("SportDetailCtrl") ? "/SportGraphDrawer" : "/RateGraphDrawer"));
        ASSERT_NE(chart, nullptr);
        // The ends move inwards by their drawn widths on the update after a drawing.
        fit.Draw(loop.Scenes(), Language());
        Frames(1);
        fit.Draw(loop.Scenes(), Language());
        fit.ExpectInside(*chart, *Find(card));
        fit.ExpectOneSizeWithPeers(*chart, Language());
        fit.Save("label-fit/" + LookName() + "-" + page + ".png");
        CloseAndUntilTop();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenLabelFitTest, ::testing::ValuesIn(test::EveryLook()), test::LookName);

} // namespace
} // namespace nv
