/*
 * Turns pointer drags into a rolling integer and draws it as seven rows. The position has two
 * parts: mValue for whole rows and mOffsetY for the remaining shift. Drags move the offset and
 * leave a speed in mVelY; after release, Update lets that speed run out, pulls an out-of-range
 * value back and eases onto a row. UpdateText then carries full rows into mValue and places the
 * texts. RollTextBase and NumbersRoot must be set, normally by Awake, before the first redraw,
 * which clones the rows.
 */
#include "ui/widgets/ValueFlickInput.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace nv {

namespace {
    constexpr float HALF_HEIGHT = ValueFlickInput::ROLL_TEXT_OFFSET_Y * ValueFlickInput::ROLL_TEXT_SIDE_NUM;

    // The object right below the scene root that holds `object` (the layout's canvas).
    RectTransform& TopLevelRect(GameObject& object)
    {
        GameObject* o = &object;
        while (o->Parent() && o->Parent()->Parent())
            o = o->Parent();
        return o->GetRectTransform();
    }
} // namespace

void ValueFlickInput::Awake()
{
    if (!RollTextBase)
        RollTextBase = Bind<Text>("RollTextBase");
    if (!NumbersRoot)
        NumbersRoot = Bind<RectTransform>("NumbersRoot");
    if (!UnitText)
        UnitText = TryBind<Text>("UnitText");
    if (!CanvasRect)
        CanvasRect = &TopLevelRect(Owner());
}

void ValueFlickInput::Setup(int value, int max, int min, int step, const std::string& unit)
{
    mValue = value;
    MaxValue = max;
    MinValue = min;
    Step = step;
    mOffsetY = 0;
    mVelY = 0;
    if (UnitText)
        UnitText->SetText(unit);
    UpdateText();
}

void ValueFlickInput::SetFormatString(std::string formatString)
{
    mFormatString = std::move(formatString);
    UpdateText();
}

int ValueFlickInput::GetValue() const
{
    // Not std::clamp: a range set up upside down must not be undefined behaviour.
    return std::max(MinValue, std::min(MaxValue, mValue));
}

void ValueFlickInput::SetTextOf(std::function<std::string(int)> textOf)
{
    mTextOf = std::move(textOf);
    UpdateText();
}

std::string ValueFlickInput::GetValueText(int value) const
{
    if (mTextOf)
        return mTextOf(value);
    return Format(mFormatString, value);
}

void ValueFlickInput::OnBeginDrag(PointerEvent& event)
{
    (void)event;
    mVelY = 0;
    mIsOnDrag = true;
}

void ValueFlickInput::OnDrag(PointerEvent& event)
{
    // At a canvas scale of 1.5, a pointer movement of 30 becomes 20 wheel units.
    const float scale = CanvasRect ? CanvasRect->LossyScale().y : 1.0f;
    if (scale == 0)
        return;
    const float dy = event.delta.y / scale;
    mOffsetY += dy;
    // A last movement of 20 or less leaves no momentum; 25 rolls on at 25 units per frame.
    mVelY = std::fabs(dy) > MIN_SPEED ? dy : 0;
    UpdateText();
}

void ValueFlickInput::OnEndDrag(PointerEvent& event)
{
    (void)event;
    mIsOnDrag = false;
}

void ValueFlickInput::Update(float dt)
{
    (void)dt;
    if (mIsOnDrag)
        return;
    StepFree();
    UpdateText();
}

void ValueFlickInput::StepFree()
{
    // Within the range, a release at speed 40 rolls about 500 units over 29 frames before it drops
    // below VEL_MIN and snapping joins in.
    mOffsetY += mVelY;
    mVelY *= VEL_DAMP;
    const bool pulled = !IsLoop && PullIntoRange();
    if (std::fabs(mVelY) < VEL_MIN)
        mOffsetY = ROLL_TEXT_OFFSET_Y * SnapRate(mOffsetY / ROLL_TEXT_OFFSET_Y, pulled);
}

bool ValueFlickInput::PullIntoRange()
{
    if (Step == 0)
        return false;
    float target = 0;
    if (mValue > MaxValue)
        target = -ROLL_TEXT_OFFSET_Y * static_cast<float>((mValue - MaxValue) / Step);
    else if (mValue < MinValue)
        target = ROLL_TEXT_OFFSET_Y * static_cast<float>((MinValue - mValue) / Step);
    else
        return false;
    // Covers 30 percent of the remaining way per frame. With step 1, maximum 100 and value 102 the
    // target is -300: an offset of 0 goes to -90, then -153, which UpdateText turns into value 101
    // and offset -3.
    mOffsetY -= (1 - OVER_DAMP) * (mOffsetY - target);
    return true;
}

float ValueFlickInput::SnapRate(float r, bool pulled) const
{
    // The easing below only shrinks the distance by a factor, so the last twentieth of a row is
    // closed at once. UpdateText carries a result of 1 or -1 into mValue.
    if (std::fabs(r) <= 0.05f)
        return 0;
    if (r >= 0.95f)
        return 1;
    if (r <= -0.95f)
        return -1;
    if (pulled)
        return r;
    if (std::fabs(r) < 0.5f)
        return CLAMP_RATE * r;
    // Past halfway the wheel goes on to the next row: -0.6 becomes 0.7 * 0.4 - 1 = -0.72.
    if (r < -0.5f && (IsLoop || mValue > MinValue))
        return CLAMP_RATE * (r + 1) - 1;
    if (IsLoop || mValue < MaxValue)
        return 1 - CLAMP_RATE * (1 - r);
    // A non-looping wheel at its maximum has no next row, so 0.6 falls back to 0.42.
    return CLAMP_RATE * r;
}

void ValueFlickInput::CreateRows()
{
    GameObject& base = RollTextBase->Owner();
    GameObject& parent = NumbersRoot->Owner();
    for (int i = 0; i < ROLL_TEXT_NUM; ++i) {
        GameObject& row = Instantiate(base, parent, base.Name() + "_" + std::to_string(i));
        row.SetActive(true);
        mRollTexts[static_cast<std::size_t>(i)] = row.GetComponent<Text>();
    }
    base.SetActive(false);
}

void ValueFlickInput::UpdateText()
{
    // A filled first slot means that all the rows exist, so they are cloned once.
    if (!mRollTexts[0])
        CreateRows();

    // Both loops together leave the offset strictly between -150 and 150; 320 becomes two steps
    // and 20.
    while (mOffsetY >= ROLL_TEXT_OFFSET_Y) {
        mValue += Step;
        if (IsLoop && mValue > MaxValue)
            mValue = MinValue;
        mOffsetY -= ROLL_TEXT_OFFSET_Y;
    }
    while (mOffsetY <= -ROLL_TEXT_OFFSET_Y) {
        mValue -= Step;
        if (IsLoop && mValue < MinValue)
            mValue = MaxValue;
        mOffsetY += ROLL_TEXT_OFFSET_Y;
    }

    // Both ends count: the range 0 to 59 spans 60, so a looping row at 61 shows 1.
    const int span = MaxValue - MinValue + 1;
    for (int i = 0; i < ROLL_TEXT_NUM; ++i) {
        Text* row = mRollTexts[static_cast<std::size_t>(i)];
        int v = mValue + Step * (i - ROLL_TEXT_SIDE_NUM);
        if (IsLoop) {
            if (v < MinValue)
                v += span;
            else if (v > MaxValue)
                v -= span;
        }
        const float y = HALF_HEIGHT - ROLL_TEXT_OFFSET_Y * static_cast<float>(i) + mOffsetY;
        // b is 1 in the middle and 0 at 450. At rest the upper rows thus sit at 130, 220 and 270
        // instead of 150, 300 and 450, scaled to about 0.77, 0.53 and 0.3.
        const float b = 1 - std::fabs(y) / HALF_HEIGHT;

        RectTransform& rect = row->GetRectTransform();
        Vector3 p = rect.LocalPosition();
        p.y = y * (EDGE_LENGTH_SCALE + (1 - EDGE_LENGTH_SCALE) * b);
        rect.SetLocalPosition(p);
        // Shrunk the same way across as down, so the digits keep their shape toward the edges.
        const float size = EDGE_SIZE_SCALE + (1 - EDGE_SIZE_SCALE) * b;
        Vector3 s = rect.LocalScale();
        s.x = RollTextBase->GetRectTransform().LocalScale().x * size;
        s.y = size;
        rect.SetLocalScale(s);

        row->SetText(GetValueText(v));
        row->Owner().SetActive(MinValue <= v && v <= MaxValue);
    }
}

void ValueFlickInput::RemapReferences(const CloneMap& map)
{
    RollTextBase = map.Map(RollTextBase);
    NumbersRoot = map.Map(NumbersRoot);
    UnitText = map.Map(UnitText);
    // A canvas outside the copied wheel is found again by Awake.
    CanvasRect = nullptr;
    // The rows are mapped too, because UpdateText decides by the first slot whether to clone new
    // ones.
    for (Text*& row : mRollTexts)
        row = map.Map(row);
}

} // namespace nv
