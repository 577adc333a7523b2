#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"

#include <string>

namespace nv::DevPanel {

// A launcher button of the account and profile development scenes: a full-width pill at y from
// the panel's top, with its label in the child "<name>Text".
inline void AddButton(GameObject& panel, const std::string& name, const std::string& label, float y, float panelWidth)
{
    GameObject& button = panel.AddChild(name);
    RectTransform& rect = button.GetRectTransform();
    rect.SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
    rect.SetPivot({ 0.5f, 1 });
    rect.SetSizeDelta({ panelWidth - 2 * Style::SPACE_M, Style::CONTROL_HEIGHT });
    rect.SetAnchoredPosition({ 0, y });
    auto& image = button.AddComponent<Image>();
    image.SetColor(Style::Colors().ACCENT);
    image.SetCornerRadius(Style::CONTROL_HEIGHT / 2);
    button.AddComponent<Button>();
    GameObject& text = button.AddChild(name + "Text");
    text.GetRectTransform().SetAnchors({ 0, 0 }, { 1, 1 });
    text.GetRectTransform().SetSizeDelta({ 0, 0 });
    auto& t = text.AddComponent<Text>();
    t.SetText(label);
    t.SetFontSize(Style::FONT_LABEL);
    t.SetBold(true);
    t.SetColor(Style::Colors().TEXT_ON_ACCENT);
    t.SetAlignment(TextAlign::MIDDLE_CENTER);
}

// A launcher card of `size` at the bottom of `parent`, a small gap above its edge.
inline GameObject& AddCard(GameObject& parent, const std::string& name, Vector2 size, Color color = Style::Colors().BACKGROUND)
{
    GameObject& panel = parent.AddChild(name);
    RectTransform& rect = panel.GetRectTransform();
    rect.SetAnchors({ 0.5f, 0 }, { 0.5f, 0 });
    rect.SetPivot({ 0.5f, 0 });
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({ 0, Style::SPACE_S });
    auto& card = panel.AddComponent<Image>();
    card.SetColor(color);
    card.SetCornerRadius(Style::RADIUS_CARD);
    return panel;
}

// A centred caption line of a launcher card at y from its top.
inline Text& AddStatusLine(GameObject& panel, const std::string& name, float y, float height, float panelWidth)
{
    GameObject& status = panel.AddChild(name);
    status.GetRectTransform().SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
    status.GetRectTransform().SetPivot({ 0.5f, 1 });
    status.GetRectTransform().SetSizeDelta({ panelWidth - 2 * Style::SPACE_M, height });
    status.GetRectTransform().SetAnchoredPosition({ 0, y });
    auto& t = status.AddComponent<Text>();
    t.SetFontSize(Style::FONT_CAPTION);
    t.SetColor(Style::Colors().TEXT_SECONDARY);
    t.SetAlignment(TextAlign::MIDDLE_CENTER);
    return t;
}

} // namespace nv::DevPanel
