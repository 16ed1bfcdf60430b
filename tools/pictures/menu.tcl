# Where the entries of a cover window's popup menu lie, measured with the
# same Tk and fonts on the same screen: prints the vertical middle of each
# entry, from the menu's top. Entry heights depend on the font alone, so the
# labels are placeholders; the kinds are the program's, top to bottom.
wm withdraw .
menu .m -tearoff 0
foreach tipo {checkbutton separator command command separator cascade cascade separator command command} {
    if {$tipo eq "separator"} { .m add separator } else { .m add $tipo -label x }
}
update idletasks
set alto [winfo reqheight .m]
set medios {}
for {set i 0} {$i < 10} {incr i} {
    set y1 [expr {$i < 9 ? [.m yposition [expr {$i + 1}]] : $alto - 1}]
    lappend medios [expr {([.m yposition $i] + $y1) / 2}]
}
puts $medios
exit
