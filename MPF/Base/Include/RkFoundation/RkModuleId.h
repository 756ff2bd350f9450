// RkModuleId.h: the organisation prefix of every media module id.
//
// A module id names the module that raised an exception as a web-style path:
// this prefix followed by "/MPF/Framework", "/MPF/SDK" or "/MPF/Plugin/<name>".
// It is a literal so that ids can be put together at compile time:
//   RK_MODULE_ID_PREFIX "/MPF/Plugin/Fixture"
#ifndef RKFOUNDATION_RKMODULEID_H
#define RKFOUNDATION_RKMODULEID_H

#define RK_MODULE_ID_PREFIX "varno.com"

#endif
