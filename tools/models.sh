#!/usr/bin/env bash
# Makes the game's models again from their sources: every assets/models/<Name>.py (but the
# shared modelkit.py and propkit.py) is run by Blender, headless, and writes <Name>.glb beside itself.
# The .glb files are committed, so ./play and ./test never need Blender; run this after
# changing a script, and commit what it says changed.
#
#   tools/models.sh [Name...]    # every model, or only those named
#
# Installs Blender (and the numpy its glTF exporter needs) from Debian when they are
# missing. Blender's exporter is not bit-for-bit repeatable (its threads leave float noise
# in the last bits and may order a small mesh's vertices differently), so a new file whose
# document is the same, whose clips' keys are the same (within 1e-4) and whose data
# differs in under 1 % of its bytes counts as unchanged and the committed one is kept.
set -uo pipefail
cd "$(dirname "$0")/.."

need=()
command -v blender >/dev/null || need+=(blender)
dpkg-query -W -f='${Status}' python3-numpy 2>/dev/null | grep -q "install ok installed" || need+=(python3-numpy)
if [ ${#need[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "models: installing ${need[*]}"
    "${sudo[@]}" apt-get update -qq && \
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" || exit 1
fi

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for f in assets/models/*.py; do
        n=$(basename "$f" .py)
        [ "$n" = modelkit ] || [ "$n" = propkit ] || names+=("$n")
    done
fi

# Same document, same data length, under 1 % of the data bytes different.
same_model() {
    python3 - "$1" "$2" <<'EOF'
import json, struct, sys
def parts(path):
    b = open(path, "rb").read()
    n = struct.unpack("<I", b[12:16])[0]
    return json.loads(b[20:20 + n]), b[20 + n:]
try:
    (ja, ba), (jb, bb) = parts(sys.argv[1]), parts(sys.argv[2])
except (OSError, ValueError, struct.error):
    sys.exit(1)
if ja != jb or len(ba) != len(bb):
    sys.exit(1)
# The clips' keys are the script's own numbers: any change there beyond float noise is a
# change (a pose edited in a script moves well under 1 % of the file's bytes).
def floats(data, accessor):
    view = ja["bufferViews"][accessor["bufferView"]]
    start = 8 + view.get("byteOffset", 0) + accessor.get("byteOffset", 0)  # past the BIN chunk's header
    width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}.get(accessor["type"], 16)
    count = accessor["count"] * width
    return struct.unpack_from("<%df" % count, data, start)
for anim in ja.get("animations", []):
    for sampler in anim.get("samplers", []):
        for key in ("input", "output"):
            acc = ja["accessors"][sampler[key]]
            if acc.get("componentType") != 5126:
                continue
            if any(abs(x - y) > 1e-4 for x, y in zip(floats(ba, acc), floats(bb, acc))):
                sys.exit(1)
diff = sum(1 for x, y in zip(ba, bb) if x != y)
sys.exit(0 if diff * 100 < max(len(ba), 1) else 1)
EOF
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0 changed=0 made=0
for n in "${names[@]}"; do
    src=assets/models/$n.py out=assets/models/$n.glb
    if [ ! -f "$src" ]; then
        echo "models: $src: no such script"
        failed=1
        continue
    fi
    # Every script beside it, so that one may run another (ScrimletLow.py runs Scrimlet.py), the kits among them.
    cp assets/models/*.py "$tmp/"
    if ! PYTHONHASHSEED=0 blender -b --factory-startup -P "$tmp/$n.py" >"$tmp/$n.log" 2>&1 ||
       grep -q "^Error: Python" "$tmp/$n.log" || [ ! -f "$tmp/$n.glb" ]; then
        echo "models: $n failed; Blender said:"
        grep -E "Error|Traceback|line [0-9]+" "$tmp/$n.log" | head -20
        failed=1
        continue
    fi
    made=$((made + 1))
    if [ -f "$out" ] && same_model "$out" "$tmp/$n.glb"; then
        echo "models: $n unchanged"
    else
        cp "$tmp/$n.glb" "$out"
        echo "models: $n changed ($(stat -c %s "$out") bytes)"
        changed=$((changed + 1))
    fi
done
echo "models: $made of ${#names[@]} made, $changed changed"
exit $failed
