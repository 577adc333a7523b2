#pragma once

#include "engine/core/Component.h"
#include "platform/DateTime.h"

namespace nv {

class GraphDrawer;
class GridLinesController;
class RingGraphDrawer;

// Fills the chart scene with a made-up day when it starts, so that every chart grows into view.
class ChartGalleryCtrl : public ComponentT<ChartGalleryCtrl> {
public:
    // The day shown; 2024-05-10 unless set before the first frame.
    DateTime Day = DateTime(2024, 5, 10);

    GraphDrawer* StepGraphDrawer = nullptr;
    GraphDrawer* RateGraphDrawer = nullptr;
    GraphDrawer* BPGraphDrawer = nullptr;
    GraphDrawer* SleepGraphDrawer = nullptr;
    GraphDrawer* RateSportGraphDrawer = nullptr;
    GraphDrawer* SleepSingleGraphDrawer = nullptr;
    RingGraphDrawer* StepRingGraphDrawer = nullptr;
    GridLinesController* GridLines = nullptr;

    void Awake() override;
    void Start() override;
};

} // namespace nv
