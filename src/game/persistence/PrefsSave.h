/*
 * Lets game code read and write stored preferences as if they were plain variables. A PrefProperty
 * holds just a key: converting it to T calls the matching PlayerPrefs getter, and assigning to it
 * calls the matching setter. It caches nothing, so a read asks the store each time. PrefsSave ties
 * keys from PreConstsSave to a type, and that type decides which getter and setter are used.
 */
#pragma once
// One typed property per stored preference. Each reads with the plain getter of its
// kind (an unset key reads 0, 0.0 or "") and writes with the plain setter: no flush, no
// clamping, no conversion.
//   PrefsSave::FIRSTGAME = 1;  int level = PrefsSave::SAVE_LEVEL_GAME;
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "game/persistence/PreConstsSave.h"

namespace game {

// The branch is picked at compile time: int and float have their own, and any other T goes to the
// string calls.
template <class T> class PrefProperty {
public:
    // Keeps the pointer, not a copy, so the text must outlive the property; the literals in
    // PreConstsSave last for the whole run.
    explicit constexpr PrefProperty(const char* key) : m_key(key) {}
    operator T() const {
        if constexpr (std::is_same_v<T, int>)
            return engine::PlayerPrefs::GetInt(m_key);
        else if constexpr (std::is_same_v<T, float>)
            return engine::PlayerPrefs::GetFloat(m_key);
        else
            return engine::PlayerPrefs::GetString(m_key);
    }
    // For places where no conversion takes place, such as `auto`, which would deduce the property
    // and not its value.
    T get() const { return *this; }
    // Const because the properties in PrefsSave are const objects: the store changes, not the
    // property. Assigning one of them to another of the same type copies the stored value and
    // leaves both keys alone.
    const PrefProperty& operator=(const T& value) const {
        if constexpr (std::is_same_v<T, int>)
            engine::PlayerPrefs::SetInt(m_key, value);
        else if constexpr (std::is_same_v<T, float>)
            engine::PlayerPrefs::SetFloat(m_key, value);
        else
            engine::PlayerPrefs::SetString(m_key, value);
        return *this;
    }
    const char* key() const { return m_key; }

private:
    const char* m_key;
};

// A member's name and its key may differ: SAVESENDITIVITY is stored under "Save_Sensitivity".
// After a change of key text, values saved under the old key are no longer found.
struct PrefsSave {
    static inline const PrefProperty<int> FIRSTGAME{PreConstsSave::FIRSTGAME};
    static inline const PrefProperty<int> LEVEL_START{PreConstsSave::LEVEL_START};
    static inline const PrefProperty<int> LEVEL_CONTINUE_GAME{PreConstsSave::LEVEL_CONTINUE_GAME};
    static inline const PrefProperty<int> SAVE_LEVEL_GAME{PreConstsSave::SAVE_LEVEL_GAME};
    static inline const PrefProperty<int> SAVE_MAP_1{PreConstsSave::SAVE_MAP_1};
    static inline const PrefProperty<int> SAVE_MAP_2{PreConstsSave::SAVE_MAP_2};
    static inline const PrefProperty<int> SAVE_MAP_3{PreConstsSave::SAVE_MAP_3};
    static inline const PrefProperty<int> SAVE_MAP_4{PreConstsSave::SAVE_MAP_4};
    static inline const PrefProperty<int> SAVE_MAP_5{PreConstsSave::SAVE_MAP_5};
    static inline const PrefProperty<int> SAVE_MAP_6{PreConstsSave::SAVE_MAP_6};
    static inline const PrefProperty<int> SAVE_DROP_HIDE_TUTORIALS{
        PreConstsSave::SAVE_DROP_HIDE_TUTORIALS};
    static inline const PrefProperty<int> SAVE_Languages{PreConstsSave::SAVE_Languages};
    static inline const PrefProperty<std::string> SAVE_Name_Languages{
        PreConstsSave::SAVE_Name_Languages};
    static inline const PrefProperty<int> SAVE_RateUs{PreConstsSave::SAVE_RateUs};
    static inline const PrefProperty<int> SAVE_Time_Rate_Us{PreConstsSave::SAVE_Time_Rate_Us};
    static inline const PrefProperty<int> SAVE_INTRO{PreConstsSave::SAVE_INTRO};
    static inline const PrefProperty<float> SAVEVOLUMESOUND{PreConstsSave::SAVEVOLUMESOUND};
    static inline const PrefProperty<float> SAVEVOLUMEMUSIC{PreConstsSave::SAVEVOLUMEMUSIC};
    static inline const PrefProperty<float> SAVESENDITIVITY{PreConstsSave::SAVESENDITIVITY};
    static inline const PrefProperty<int> SAVE_PICK_REMOTECONTROL{
        PreConstsSave::SAVE_PICK_REMOTECONTROL};
    static inline const PrefProperty<int> SAVE_PICK_BATTERIES{PreConstsSave::SAVE_PICK_BATTERIES};
    static inline const PrefProperty<int> FB_SHOW_POPUP{PreConstsSave::FB_SHOW_POPUP};
};

} // namespace game
