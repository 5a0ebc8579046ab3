#!/usr/bin/env bash
# Renders one test signal under several settings through the Linux plug-in and,
# under wine, through the Windows one, from the state block the Linux VST2 saved,
# and requires the two to agree within 1e-5. WINE_SESSION names the wine session
# (wine.sh) to run the Windows program in.
#
#   windows_matches_linux.sh FORMAT LINUX_RENDER LINUX_VST2 LINUX_PLUGIN WINDOWS_RENDER WINDOWS_PLUGIN WORK_DIR
set -euo pipefail
format="$1" linux_render="$2" linux_vst2="$3" linux_plugin="$4" windows_render="$5" windows_plugin="$6" work="$7"
mkdir -p "$work"

declare -A settings=(
    [defaults]=""
    [cabinets]="1=0.35 2=0.6 3=1 4=0.7 12=0.8 13=0.2 37=0.2 38=0.9"
    [filters]="0=0.7 5=0.3 7=0.8 9=0.2 10=0.6 16=0.5 24=1 34=0.9"
)

status=0
for name in "${!settings[@]}"; do
    args=()
    for setting in ${settings[$name]}; do args+=(--set "$setting"); done
    "$linux_render" vst2 "$linux_vst2" "$work/$name.set.f32" --save-state "$work/$name.state" "${args[@]}"
    "$linux_render" "$format" "$linux_plugin" "$work/$name.linux.f32" --state "$work/$name.state"
    "$(dirname "$0")/wine.sh" run "$WINE_SESSION" \
        "$windows_render" "$format" "$windows_plugin" "$work/$name.windows.f32" --state "$work/$name.state"

    /usr/bin/python3 "$(dirname "$0")/../support/same_sound.py" "$name: Linux/Windows" \
        "$work/$name.linux.f32" "$work/$name.windows.f32" 1e-5 || status=1
done
exit $status
