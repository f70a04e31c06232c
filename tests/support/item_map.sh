# Sourced by the scripts that drive the program's window with xdotool, after they define `fail`.
# Started with ZV_ITEM_MAP naming the file in `item_map`, the program keeps there what its screen
# shows: its controls by name with their boxes, and what it has seen of the keyboard and the
# pointer (src/app/item_map.h). These functions find the controls by name and hold each input
# until the program has seen it, instead of guessing at places and waiting a while.
# `window` is the program's X window; `left` and `top` its place on the screen.

item_map_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# True once the map holds the whole line PATTERN (an extended regular expression), false after
# SECONDS (30).
map_shows() {  # pattern [seconds]
  local until_ms=$(($(item_map_now_ms) + ${2:-30} * 1000))
  until grep -qxE -- "$1" "$item_map" 2>/dev/null; do
    [ "$(item_map_now_ms)" -lt "$until_ms" ] || return 1
    sleep 0.05
  done
}
wait_for_map() {  # pattern [seconds]
  map_shows "$@" || fail "the window never showed \"$1\"; its map: $(tr '\n' ';' <"$item_map" 2>/dev/null)"
}

# Sets item_left, item_top, item_width, item_height and item_state to the item's as the map has
# them now.
item() {  # name
  item_left=
  read -r item_left item_top item_width item_height item_state \
    < <(awk -v name="$1" '$1 == name {$1 = ""; print}' "$item_map" 2>/dev/null)
  [ -n "$item_left" ] || fail "no item \"$1\" on the window's map"
}
# The item's box as ImageMagick's geometry, WxH+X+Y.
item_geometry() {  # name
  item "$1"
  echo "${item_width}x${item_height}+${item_left}+${item_top}"
}

# Presses the left button on the item's centre and lets it go once the program has seen it
# down. What the click does next is for the caller to wait for.
press_item() {  # name
  item "$1"
  xdotool mousemove $((left + item_left + item_width / 2)) $((top + item_top + item_height / 2)) \
    mousedown 1
  wait_for_map "pointer down .*"
  xdotool mouseup 1
}
# Same, and waits until the program has seen the button up again.
click_item() {  # name
  press_item "$1"
  wait_for_map "pointer up .*"
}

# Moves the pointer off the window, to the screen's far corner, and waits until the program has
# seen it go: nothing is hovered then.
pointer_away() {
  xdotool mousemove 1270 790
  wait_for_map "pointer up (none|$((1270 - left)) $((790 - top)))"
}

# Holds a key, or a combination such as ctrl+a, until the program has seen all of it held, then
# lets go and waits until it has seen none held: a tap quicker than a frame would be missed.
hold_key() {  # key
  local parts
  IFS=+ read -ra parts <<<"$1"
  xdotool keydown "$1"
  wait_for_map "keys ${#parts[@]}"
  xdotool keyup "$1"
  wait_for_map "keys 0"
}

# Gives the window the keyboard. Without a window manager it takes it only when told to, and keys
# sent before the program has seen it arrive are lost.
take_keyboard() {
  xdotool windowfocus --sync "$window"
  wait_for_map "window focused"
}

# Types TEXT over whatever the link field holds and waits until the field holds it.
type_link() {  # text
  take_keyboard
  click_item link
  wait_for_map "link .* focused"
  hold_key ctrl+a
  xdotool type --delay 5 "$1"
  wait_for_map "text $(sed 's/[][\.*^$?+(){}|]/\\&/g' <<<"$1")"
}
