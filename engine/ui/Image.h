#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace nv {

// A rectangle in a colour, optionally showing a picture, with round corners (anti-aliased),
// an ellipse shape for dots, a ring (a circular band centred in the rectangle), and fills: radial
// (clockwise from twelve o'clock by default), horizontal or vertical by a fill amount 0 to 1. A
// radially filled ring is a progress ring.
class Image : public ComponentT<Image, Graphic> {
public:
    enum class SHAPE { RECTANGLE, ELLIPSE, RING };
    enum class FILL_METHOD { NONE, RADIAL_360, HORIZONTAL, VERTICAL };

    std::shared_ptr<Texture> GetPicture() const { return mPicture; }
    void SetPicture(std::shared_ptr<Texture> picture);
    // Sets the rectangle's size to the picture's size in pixels (one pixel per canvas unit).
    void SetNativeSize();

    float GetCornerRadius() const { return mCornerRadius; }
    void SetCornerRadius(float radius);
    SHAPE GetShape() const { return mShape; }
    void SetShape(SHAPE shape);
    // Width of the band of a RING, in units.
    float GetRingThickness() const { return mRingThickness; }
    void SetRingThickness(float thickness);

    FILL_METHOD GetFillMethod() const { return mFillMethod; }
    void SetFillMethod(FILL_METHOD method);
    float GetFillAmount() const { return mFillAmount; }
    void SetFillAmount(float amount);
    // Radial: clockwise or not; horizontal: from the left or not; vertical: from the bottom or not.
    bool GetFillClockwise() const { return mFillClockwise; }
    void SetFillClockwise(bool clockwise);

    // Only a plain, untextured, unrotated rectangle at full opacity: every other shape has soft
    // edges or holes, and a picture may have transparent texels.
    std::optional<Rect> OpaqueCover(const DrawState& state) const override;

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;
    std::shared_ptr<Texture> MainTexture() const override { return mPicture; }

private:
    std::shared_ptr<Texture> mPicture;
    float mCornerRadius = 0;
    SHAPE mShape = SHAPE::RECTANGLE;
    float mRingThickness = 24;
    FILL_METHOD mFillMethod = FILL_METHOD::NONE;
    float mFillAmount = 1;
    bool mFillClockwise = true;
};

} // namespace nv
