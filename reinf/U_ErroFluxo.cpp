/*
 * Maps a captured failure to its ErroFluxo type by rethrowing it and letting the first matching
 * catch clause decide.
 */
#include "reinf/U_ErroFluxo.h"

#include "datalayer/databaseerror.h"
#include "efdreinf/error.h"

ErroFluxo::Tipo ErroFluxo::classificar(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const ErroFluxo& e) {
        return e.tipo();
    } catch (const orvix::data::DatabaseError&) {
        return Tipo::Banco;
    } catch (const efdreinf::CertificateError&) {
        return Tipo::Certificado;
    } catch (const efdreinf::TransportError&) {
        return Tipo::Transporte;
    } catch (const efdreinf::AnswerError&) {
        return Tipo::Transporte;
    } catch (...) {
        // Anything not matched above, even a thrown value that is no std::exception, is classed as
        // Schema.
        return Tipo::Schema;
    }
}
