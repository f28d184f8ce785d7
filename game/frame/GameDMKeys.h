// Every key the game state keeps: the map (and so the file) that holds it,
// the stored kind and the default. This one table drives the default
// writers, the fill-in of keys a loaded file lacks and the fallback of a
// lookup that finds nothing, so the three can never disagree.
#pragma once

#include <string>
#include <vector>

class GameDMKeys {
public:
    enum class Map { Main, Sub, Game };
    // How the value is written: Int and Bool "%d", Double "%lf", Time "%ld",
    // Text as it is (its default is empty).
    enum class Kind { Int, Bool, Double, Time, Text };

    struct Entry {
        Map map;
        std::string key;
        Kind kind;
        std::string defaultText;
    };

    // Every key of the three maps, indexed families expanded ("UnlockStory01"
    // to "UnlockStory11"), each map's keys in the order its defaults are written.
    static const std::vector<Entry>& all();
    // The entry of one key, or nullptr for a key the game does not keep.
    static const Entry* find(const std::string& key);
    // The key of an indexed family: base name and two-digit index ("%s%02d").
    static std::string indexed(const char* base, int index);
    // The stored text of a value of each kind, in the classic locale.
    static std::string textOf(Kind kind, double value);
};
