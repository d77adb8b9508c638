/*
 * Fills the label each time it is enabled; a stored score of zero or less clears it, and a missing
 * reference leaves the text untouched.
 */
#include "hud/BestScoreLabel.h"

#include "core/Text.h"
#include "playerdata/PlayerDataModule.h"
#include "playerdata/PlayerDataTags.h"
#include "ui/Text.h"

namespace Racing {

void BestScoreLabel::OnEnable() {
    Framework::PlayerDataModule* data = playerData.Get();
    Engine::Text* text = label.Get();
    if (!data || !text) return;
    const int best = data->GetInt(Framework::PlayerDataTags::PlayerBestScore);
    text->text = best > 0 ? "BEST " + Engine::ToText(best) : std::string();
}

}  // namespace Racing
