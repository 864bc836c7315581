// PROJ's functions, taken from its shared library when a run first needs
// one, for this layer's sources only. proj.h gives their types; no object
// of this layer calls PROJ directly, so a program linking the layer does not
// load PROJ (and its forty libraries) before it needs it.
#pragma once

#include <proj.h>
#include <proj_experimental.h>
#include <sqlite3.h>

namespace kcoord::crs::detail {

// Every PROJ function this layer calls.
#define KCOORD_PROJ_FUNCTIONS(X)                                     \
  X(proj_as_proj_string)                                             \
  X(proj_clone)                                                      \
  X(proj_concatoperation_get_step)                                   \
  X(proj_concatoperation_get_step_count)                             \
  X(proj_context_create)                                             \
  X(proj_context_destroy)                                            \
  X(proj_context_errno_string)                                       \
  X(proj_context_is_network_enabled)                                 \
  X(proj_context_set_database_path)                                  \
  X(proj_coord)                                                      \
  X(proj_coordoperation_get_accuracy)                                \
  X(proj_coordoperation_has_ballpark_transformation)                 \
  X(proj_create)                                                     \
  X(proj_create_ellipsoidal_2D_cs)                                   \
  X(proj_create_from_database)                                       \
  X(proj_create_geographic_crs)                                      \
  X(proj_create_operation_factory_context)                           \
  X(proj_create_operations)                                          \
  X(proj_crs_get_coordinate_system)                                  \
  X(proj_crs_get_geodetic_crs)                                       \
  X(proj_crs_promote_to_3D)                                          \
  X(proj_cs_get_axis_info)                                           \
  X(proj_destroy)                                                    \
  X(proj_ellipsoid_get_parameters)                                   \
  X(proj_errno)                                                      \
  X(proj_errno_reset)                                                \
  X(proj_get_area_of_use)                                            \
  X(proj_get_ellipsoid)                                              \
  X(proj_get_id_auth_name)                                           \
  X(proj_get_id_code)                                                \
  X(proj_get_name)                                                   \
  X(proj_get_prime_meridian)                                         \
  X(proj_get_type)                                                   \
  X(proj_info)                                                       \
  X(proj_list_destroy)                                               \
  X(proj_list_get)                                                   \
  X(proj_list_get_count)                                             \
  X(proj_log_func)                                                   \
  X(proj_normalize_for_visualization)                                \
  X(proj_operation_factory_context_destroy)                          \
  X(proj_operation_factory_context_set_allow_ballpark_transformations) \
  X(proj_operation_factory_context_set_area_of_interest)             \
  X(proj_operation_factory_context_set_area_of_interest_name)        \
  X(proj_operation_factory_context_set_grid_availability_use)        \
  X(proj_operation_factory_context_set_spatial_criterion)            \
  X(proj_prime_meridian_get_parameters)                              \
  X(proj_trans)                                                      \
  X(proj_trans_generic)                                              \
  X(proj_uom_get_info_from_database)

// PROJ's C interface looks up neither an area nor a coordinate system by
// its code, nor says why it cannot use its database. For the wording of an
// error these are looked up in PROJ's database with the SQLite PROJ reads
// it with: one of the libraries PROJ loads, whose functions come through
// PROJ's handle.
#define KCOORD_SQLITE_FUNCTIONS(X) \
  X(sqlite3_bind_text)             \
  X(sqlite3_close)                 \
  X(sqlite3_column_text)           \
  X(sqlite3_errmsg)                \
  X(sqlite3_errstr)                \
  X(sqlite3_finalize)              \
  X(sqlite3_open_v2)               \
  X(sqlite3_prepare_v2)            \
  X(sqlite3_step)

/// Pointers to those functions, each named as its function.
struct ProjLibrary {
#define KCOORD_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
  KCOORD_PROJ_FUNCTIONS(KCOORD_FUNCTION_POINTER)
  KCOORD_SQLITE_FUNCTIONS(KCOORD_FUNCTION_POINTER)
#undef KCOORD_FUNCTION_POINTER
};

/// The functions from the library `file` (a name or path as dlopen(3)
/// takes it) and the libraries it loads; the library stays loaded. Throws
/// CrsError naming `file` with dlerror(3)'s text when it cannot be loaded
/// or lacks one of them.
ProjLibrary LoadProjLibrary(const char* file);

/// The functions of the PROJ the build found, loaded at the first call from
/// any thread. Throws CrsError as LoadProjLibrary does, and tries again at
/// the next call.
const ProjLibrary& Proj();

}  // namespace kcoord::crs::detail
