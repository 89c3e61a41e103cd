#pragma once
// One entry of the chapter list. An entry is locked until the progress reaches its map
// (the unlocked list of the map save file) or until the player has watched its required
// number of rewarded advertisements (counted in SAVE_MAP_1 to SAVE_MAP_6 and shown as
// "<watched>/<required>"); both are kept across restarts. An entry whose map does not
// exist (idChapter at or past the progress manager's mapMax) shows as not yet available:
// it never loads a scene and asks for no advertisement.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace game {

class ChooseChapter : public engine::Behaviour {
public:
    int idChapter = 0;                           // the map index of this entry, 0 to 5
    std::vector<std::string> arrSprite;          // backgrounds; element 1 is the unlocked one
    engine::Ref<engine::GameObject> lockChapter; // carried; nothing uses it
    engine::Ref<engine::GameObject> BGLockChapter;
    engine::Ref<engine::GameObject> imgLock;
    engine::Ref<engine::GameObject> objRewards;
    engine::Ref<engine::ui::Image> imgBgChapter;
    engine::Ref<engine::ui::Text> txtCountRewardChapter;
    int countRewarded = 1; // rewarded advertisements that unlock the entry
    bool m_unlock = false;
    // Shown instead of the padlock and counter when the entry's map does not exist.
    engine::Ref<engine::GameObject> m_objNotAvailable;

    void OnEnable() override;
    void OnChangedTextCountRewards(int _countRewarded);
    // The entry pressed: start the chapter when unlocked, else ask for one rewarded view.
    void LoadGame();
    // One rewarded advertisement was watched for this entry.
    void RewardOpenMap();
    void OpenMap(int _countRewarded);
    // The unlocked look, and the entry joins the unlocked list for good.
    void ActiveMap();
    // The unlocked look only (the home screen re-applies it from the unlocked list).
    void ShowUnlocked();
    void SetUnlockChapter(bool _stage) { m_unlock = _stage; }
    bool GetUnlockChapter() const { return m_unlock; }
    // Whether this entry's map exists (idChapter below mapMax).
    bool IsAvailable() const;
    // The stored count for idChapter 0 to 5; -1 for other ids.
    int StoredCount() const;

    static void Reflect(engine::Reflector<ChooseChapter>& r);

private:
    void CheckNamePopStartGame();
    void ShowNotAvailable();
};

} // namespace game
