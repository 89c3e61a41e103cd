/*
 * Ties each interface component class to the string name it is registered under.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchLookArea.h"

namespace engine {

// The string is separate from the class name: renaming a class here leaves the registered name
// alone, while editing the string changes the name that lookups must use.
void RegisterUiTypes() {
    TypeRegistry::Add<ui::Canvas>("Canvas");
    TypeRegistry::Add<ui::RectTransform>("RectTransform");
    TypeRegistry::Add<ui::Image>("Image");
    TypeRegistry::Add<ui::Text>("Text");
    TypeRegistry::Add<ui::CanvasGroup>("CanvasGroup");
    TypeRegistry::Add<ui::Button>("Button");
    TypeRegistry::Add<ui::Slider>("Slider");
    TypeRegistry::Add<ui::FloatingJoystick>("FloatingJoystick");
    TypeRegistry::Add<ui::TouchLookArea>("TouchLookArea");
}

} // namespace engine
