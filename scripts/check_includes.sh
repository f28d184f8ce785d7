#!/usr/bin/env bash
# Fails, naming file:line, when a source file includes a header of a folder
# its own folder may not see. Bottom to top:
#
#   engine/          our engine: includes engine/ only
#   host/            the platform services: engine/base, engine/io, host/
#   game/frame       the game's services (state store, tables, text formats,
#                    sound, ads, bridges, constants, the root scene's service
#                    side, the navigator): engine/, host/, game/frame
#   game/toolkit     base layers, popups, widgets, timers: the above and
#                    game/toolkit
#   the screens      game/mainscreen, game/story, game/rewards,
#                    game/dressgacha, game/front: the above and each other
#   game/root        what composes the game (the application, the root
#                    scene's start-up, the moves to the main screen, loading
#                    and splash): anything in engine/, host/, game/
#   app/             the desktop program: anything
#
# A folder under game/ that is not listed here has no rule and fails, so a
# new one is placed on purpose. The "..." includes are read, and the SDL
# ones: only the engine's backend, picture codecs, text and audio devices
# include SDL; host/, game/ and app/ never do.
set -euo pipefail
cd "$(dirname "$0")/.."

screens="game/frame/ game/toolkit/ game/mainscreen/ game/story/ game/rewards/ game/dressgacha/ game/front/"

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' engine host game app \
    --include='*.h' --include='*.cpp' |
    awk -v screens="$screens" '
    function allowed(folder,    s) {
        if (folder == "engine") return "engine/"
        if (folder == "host") return "engine/base/ engine/io/ host/"
        if (folder == "game/frame") return "engine/ host/ game/frame/"
        if (folder == "game/toolkit") return "engine/ host/ game/frame/ game/toolkit/"
        if (folder == "game/mainscreen" || folder == "game/story" || folder == "game/rewards" ||
            folder == "game/dressgacha" || folder == "game/front") return "engine/ host/ " screens
        if (folder == "game/root") return "engine/ host/ game/"
        if (folder == "app") return "app/ engine/ host/ game/"
        return ""
    }
    {
        # file:line:text, the text may hold colons of its own.
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        line = rest; sub(/:.*/, "", line)
        text = substr(rest, length(line) + 2)
        split(file, part, "/")
        folder = (part[1] == "game") ? part[1] "/" part[2] : part[1]
        header = text; sub(/^[^<"]*[<"]/, "", header); sub(/[>"].*$/, "", header)
        if (header ~ /^SDL/) {
            if (file !~ /^engine\/(backend\/sdl\/|render\/ImageIO|text\/|audio\/)/) {
                printf "%s:%s: only the engine'"'"'s platform code includes SDL: %s\n", file, line, text; bad++
            }
            next
        }
        # System headers, and a header beside the file by its bare name.
        if (text !~ /"/ || header !~ /\//) next
        rule = allowed(folder)
        if (rule == "") { printf "%s:%s: %s has no include rule\n", file, line, folder; bad++; next }
        n = split(rule, prefixes, " ")
        ok = 0
        for (i = 1; i <= n; i++)
            if (substr(header, 1, length(prefixes[i])) == prefixes[i]) { ok = 1; break }
        if (!ok) { printf "%s:%s: %s may not include %s\n", file, line, folder, header; bad++ }
    }
    END {
        if (bad) { printf "%d include(s) break the layering (see scripts/check_includes.sh)\n", bad; exit 1 }
    }'
