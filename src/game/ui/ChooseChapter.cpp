/*
 * Runs one entry of the chapter list, from its locked look to the start of a game. Enabling it
 * shows either the not-available look or the stored reward count; a press goes to LoadGame, which
 * starts the chapter when m_unlock is set and otherwise asks for a rewarded video. A granted
 * reward passes through RewardOpenMap, OpenMap and ActiveMap: the count is stored, compared with
 * countRewarded, and on reaching it the entry unlocks and is saved through GameManager.
 */
#include "game/ui/ChooseChapter.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/persistence/CheckpointSave.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ManagerAds.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {
// SAVE_MAP_1 to SAVE_MAP_6 for idChapter 0 to 5; none for other ids.
const PrefProperty<int>* CountKey(int idChapter) {
    static const PrefProperty<int>* const keys[] = {&PrefsSave::SAVE_MAP_1, &PrefsSave::SAVE_MAP_2,
                                                    &PrefsSave::SAVE_MAP_3, &PrefsSave::SAVE_MAP_4,
                                                    &PrefsSave::SAVE_MAP_5, &PrefsSave::SAVE_MAP_6};
    // The range check guards the array: id 6 or -1 gives null, which callers must test before
    // reading a count.
    return idChapter >= 0 && idChapter < 6 ? keys[idChapter] : nullptr;
}
void SetActive(GameObject* go, bool value) {
    if (go) go->SetActive(value);
}
} // namespace

// Without a GameManager there is no mapMax to compare with, and the entry counts as available.
// With mapMax 4, id 3 passes and id 4 does not.
bool ChooseChapter::IsAvailable() const {
    return !GameManager::ins || idChapter < GameManager::ins->mapMax;
}

int ChooseChapter::StoredCount() const {
    const PrefProperty<int>* key = CountKey(idChapter);
    return key ? key->get() : -1;
}

// The count is read from the prefs again on each enable. An id without a key leaves the text as it
// was.
void ChooseChapter::OnEnable() {
    if (!IsAvailable()) {
        ShowNotAvailable();
        return;
    }
    SetActive(m_objNotAvailable.Get(), false);
    if (const PrefProperty<int>* key = CountKey(idChapter)) OnChangedTextCountRewards(*key);
}

// Keeps the locked background but hides the padlock and counter, since LoadGame offers no video
// for such an entry.
void ChooseChapter::ShowNotAvailable() {
    SetActive(objRewards.Get(), false);
    SetActive(imgLock.Get(), false);
    SetActive(BGLockChapter.Get(), true);
    SetActive(m_objNotAvailable.Get(), true);
}

void ChooseChapter::OnChangedTextCountRewards(int _countRewarded) {
    if (txtCountRewardChapter)
        txtCountRewardChapter->SetText(std::to_string(_countRewarded) + "/" +
                                       std::to_string(countRewarded));
}

void ChooseChapter::LoadGame() {
    if (!IsAvailable()) {
        Log::Infof("chapter ", idChapter + 1, " is not available yet: its map does not exist");
        return;
    }
    if (m_unlock) {
        // A chapter chosen from the list starts at its map's beginning.
        CheckpointSave::Clear();
        if (GameManager::ins) GameManager::ins->SetMapContinue(idChapter);
        PrefsSave::LEVEL_CONTINUE_GAME = idChapter;
        PrefsSave::SAVE_LEVEL_GAME = PrefsSave::LEVEL_CONTINUE_GAME.get();
        // Index 0 opens the intro screen instead of loading here; the other chapters load at once,
        // with their items stored first.
        if (PrefsSave::LEVEL_CONTINUE_GAME != 0) {
            // A later chapter starts with the remote control and both batteries.
            PrefsSave::SAVE_PICK_REMOTECONTROL = 1;
            PrefsSave::SAVE_PICK_BATTERIES = 2;
            if (GameController::ins) GameController::ins->LoadGame();
        } else if (UIManager::ins) {
            UIManager::ins->ShowUI(MenuUI::IntroUI);
        }
        CheckNamePopStartGame();
        AnalyticsLog::Send("CHOOSE_LEVEL_00" + std::to_string(idChapter + 1));
        return;
    }
    ManagerAds* ads = ManagerAds::ins.Get();
    // With checkNotShowAds set, a press counts as one granted view without a video; an entry that
    // needs several views still needs that many presses.
    if (ads && ads->checkNotShowAds) {
        RewardOpenMap();
        return;
    }
    if (!ads) {
        Log::Error("chapter list: no ad manager to show a rewarded video");
        return;
    }
    // The callback may run after this entry is gone, so it holds a Ref and tests it instead of
    // capturing this.
    Ref<ChooseChapter> self = this;
    ads->ShowRewarded([self](bool granted) {
        if (ChooseChapter* entry = self.Get(); entry && granted) entry->RewardOpenMap();
    });
}

// LoadGame has already stored idChapter in LEVEL_CONTINUE_GAME, so both arguments are the same
// number counted from 1: idChapter 2 passes 3 and 3.
void ChooseChapter::CheckNamePopStartGame() {
    StartPlayBookkeeping(idChapter + 1, PrefsSave::LEVEL_CONTINUE_GAME + 1);
}

// The new count is stored before OpenMap judges it, so an entry that needs several views keeps its
// progress. With countRewarded 3 and 1 stored, this view stores 2 and shows "2/3"; the next
// reaches 3 and unlocks.
void ChooseChapter::RewardOpenMap() {
    AnalyticsLog::Send("REWARD_CHOOSE_LEVEL_00" + std::to_string(idChapter + 1));
    const PrefProperty<int>* key = CountKey(idChapter);
    if (!key) return;
    *key = *key + 1;
    OpenMap(*key);
}

void ChooseChapter::OpenMap(int _countRewarded) {
    OnChangedTextCountRewards(_countRewarded);
    // At or above, not equal: a stored count already past the requirement still opens the entry.
    if (_countRewarded >= countRewarded) ActiveMap();
}

// The availability test comes first, so m_unlock is not set here for an entry whose map does not
// exist.
void ChooseChapter::ShowUnlocked() {
    if (!IsAvailable()) {
        ShowNotAvailable();
        return;
    }
    // Element 1 needs at least two sprites; with fewer, the background stays and the entry still
    // unlocks.
    if (imgBgChapter && arrSprite.size() > 1) imgBgChapter->SetSprite(arrSprite[1]);
    m_unlock = true;
    SetActive(imgLock.Get(), false);
    SetActive(BGLockChapter.Get(), false);
    SetActive(objRewards.Get(), false);
}

void ChooseChapter::ActiveMap() {
    ShowUnlocked();
    if (GameManager::ins) GameManager::ins->SaveMap(idChapter);
}

void ChooseChapter::Reflect(Reflector<ChooseChapter>& r) {
    r.Field("idChapter", &ChooseChapter::idChapter);
    r.Field("arrSprite", &ChooseChapter::arrSprite);
    r.Field("lockChapter", &ChooseChapter::lockChapter);
    r.Field("BGLockChapter", &ChooseChapter::BGLockChapter);
    r.Field("imgLock", &ChooseChapter::imgLock);
    r.Field("objRewards", &ChooseChapter::objRewards);
    r.Field("imgBgChapter", &ChooseChapter::imgBgChapter);
    r.Field("txtCountRewardChapter", &ChooseChapter::txtCountRewardChapter);
    r.Field("countRewarded", &ChooseChapter::countRewarded);
    r.Field("m_unlock", &ChooseChapter::m_unlock);
    r.Field("m_objNotAvailable", &ChooseChapter::m_objNotAvailable);
    r.ReadOnly("available", &ChooseChapter::IsAvailable);
    r.Op("LoadGame", &ChooseChapter::LoadGame);
    r.Op("RewardOpenMap", &ChooseChapter::RewardOpenMap);
    r.Op("OpenMap", &ChooseChapter::OpenMap);
    r.Op("ActiveMap", &ChooseChapter::ActiveMap);
    r.Op("SetUnlockChapter", &ChooseChapter::SetUnlockChapter);
}

} // namespace game
