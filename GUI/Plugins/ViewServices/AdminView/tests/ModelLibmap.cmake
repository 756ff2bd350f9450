# The library map IN as PLAIN, and with the row of the simulated devices' hardware manager
# (SimHal.so) as OUT.
file(READ ${IN} map)
file(WRITE ${PLAIN} "${map}")
string(REPLACE "</libmap>"
               "  <class linlib=\"SimHal.so\" guid=\"0575d0a4-ab83-4e62-b00c-d036811cafb1\">CRkHALManager</class>\n</libmap>"
               map "${map}")
file(WRITE ${OUT} "${map}")
