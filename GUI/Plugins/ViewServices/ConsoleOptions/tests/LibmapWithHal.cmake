# The library map IN with the row of the simulated devices' hardware manager (SimHal.so), as OUT.
# OUT is replaced by a rename: tests running from its directory read it meanwhile.
file(READ ${IN} map)
string(REPLACE "</libmap>"
               "  <class linlib=\"SimHal.so\" guid=\"0575d0a4-ab83-4e62-b00c-d036811cafb1\">CRkHALManager</class>\n</libmap>"
               map "${map}")
file(WRITE ${OUT}.wip "${map}")
file(RENAME ${OUT}.wip ${OUT})
