/*
 * Fills one stop of the level path; the switch, the mark and the label are each optional, and one
 * the template lacks is skipped.
 */
#include "game/screens/UILevelNode.h"

#include <charconv>

#include "engine/core/Object.h"

namespace fruitcup {

void UILevelNode::OnUpdate(int level, bool passedLevel, bool rewardLevel) {
    level_ = level;
    if (engine::Toggle* t = toggle.Get()) t->SetIsOn(passedLevel);
    if (engine::Object* mark = bubble.Get()) mark->SetActive(rewardLevel);
    if (engine::Text* label = textLevel.Get()) {
        // Sixteen characters hold a 32-bit int with its sign.
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, level);
        label->SetText(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
    }
}

}  // namespace fruitcup
