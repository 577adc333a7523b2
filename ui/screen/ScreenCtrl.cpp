/*
 * Switches the page's object on or off before the argument-free hook runs, whatever the flag says.
 */
#include "ui/screen/ScreenCtrl.h"

namespace nv {

void ScreenCtrl::OpenScreen(bool isFirst)
{
    (void)isFirst;
    Owner().SetActive(true);
    OpenScreen();
}

void ScreenCtrl::CloseScreen(bool isLast)
{
    (void)isLast;
    Owner().SetActive(false);
    CloseScreen();
}

} // namespace nv
