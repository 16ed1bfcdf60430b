# Tk's own wish doing what Morvane shows at start: two borderless, topmost
# 150x40 windows, black, with the caption in white, at the default places.
wm withdraw .
foreach {v x} {.v1 800 .v2 1000} {
    toplevel $v -background black
    wm geometry $v 150x40+$x+60
    wm overrideredirect $v 1
    wm attributes $v -topmost 1
    wm resizable $v 0 0
    canvas $v.canvas -background black -highlightthickness 0
    pack $v.canvas -fill both -expand 1
    $v.canvas create text 75 20 -text "Tapa los BPM" -fill white -font {{Segoe UI} -11 bold}
}
