/*
 * Turns a status code into its enumerator's name, as a string literal that the caller must not
 * free.
 */
#include "toolkit/core/Status.h"

namespace lw {

const char* StatusCodeName(tStatusCode Code) {
    switch (Code) {
        case tStatusCode::Ok: return "Ok";
        case tStatusCode::Aborted: return "Aborted";
        case tStatusCode::Cancelled: return "Cancelled";
        case tStatusCode::NotAvailable: return "NotAvailable";
        case tStatusCode::ReadError: return "ReadError";
        case tStatusCode::WriteError: return "WriteError";
        case tStatusCode::BadInput: return "BadInput";
        case tStatusCode::Failed: return "Failed";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "?";
}

}  // namespace lw
