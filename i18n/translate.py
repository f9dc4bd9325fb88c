#!/usr/bin/env python3
"""Fills the Spanish and English texts of the form framework into i18n/orvix_{es,en}.ts.

Run after lupdate (see docs/forms.md); entries already translated by hand are kept."""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

TEXTS = {
    "Apuração REINF": ("Apuración REINF", "REINF assessment"),
    "Empresa": ("Empresa", "Company"),
    "ID": ("ID", "ID"),
    "Competência": ("Competencia", "Period"),
    "Ambiente": ("Ambiente", "Environment"),
    "Situação": ("Situación", "Status"),
    "Data Fechamento": ("Fecha Cierre", "Closing Date"),
    "Usuário Fechamento": ("Usuario Cierre", "Closed By"),
    "&Novo": ("&Nuevo", "&New"),
    "&Altera": ("&Edita", "&Edit"),
    "&Exclui": ("&Borra", "&Delete"),
    "&Localiza": ("En&contra", "&Find"),
    "&Localizar": ("En&contrar", "&Find"),
    "Localizar": ("Encontrar", "Find"),
    "&Filtro": ("&Filtro", "&Filter"),
    "&Imprime": ("&Imprime", "&Print"),
    "Imprime": ("Imprime", "Print"),
    "&Sair": ("&Salir", "E&xit"),
    "Sair": ("Salir", "Exit"),
    "&Adiciona": ("&Añade", "&Adds"),
    "&Modifica": ("&Modifica", "&Modify"),
    "&Grava": ("&Graba", "&Save"),
    "&Pesquisa": ("&Búsqueda", "&Search"),
    "&Tabela": ("&Tabla", "&Table"),
    "&OK": ("&OK", "&OK"),
    "OK": ("OK", "OK"),
    "&Cancela": ("&Cancela", "&Cancel"),
    "&Cancelar": ("&Cancelar", "&Cancel"),
    "Cancelando: a operação para depois do evento atual...": (
        "Cancelando: la operación se detiene después del evento actual...",
        "Cancelling: the operation stops after the current event...",
    ),
    "Cancela": ("Cancela", "Cancel"),
    "&Sim": ("&Sí", "&Yes"),
    "&Não": ("&No", "&No"),
    "Listagem ": ("Listado", "Report"),
    "Deseja excluir registro?": ("Desea borrar el registro?", "Do you delete record?"),
    "Dados alterados. Deseja gravar o registro?": ("Desea gravar el registro?", "Do you save record?"),
    "Confirmação": ("Confirmación", "Confirmation"),
    "Erro": ("Error", "Error"),
    "Informação": ("Información", "Information"),
    "Advertência": ("Advertencia", "Warning"),
    "Cria um novo registro": ("Crea un nuevo registro", "Creates a new record"),
    "Altera o registro corrente": ("Edita el registro actual", "Edits the current record"),
    "Exclui o registro corrente": ("Borra el registro actual", "Deletes the current record"),
    "Localiza um registro": ("Encuentra un registro", "Finds a record"),
    "Filtra os dados": ("Filtra los datos", "Filters the data"),
    "Imprime relatório de conferência": ("Imprime informe de conferencia", "Prints a checking report"),
    "Fechar a janela": ("Cerrar la ventana", "Close the window"),
    "Fechar a tela": ("Cerrar la pantalla", "Close the screen"),
    "Gravar e inserir um registro": ("Grabar e insertar un registro", "Save and insert a record"),
    "Gravar e fechar a tela": ("Grabar y cerrar la pantalla", "Save and close the screen"),
    "<Inserir um Título>": ("<Insertar un Título>", "<Insert a Title>"),
    "EntryGrid5": ("EntryGrid5", "EntryGrid5"),
    "F_DetailGrid5": ("F_DetailGrid5", "F_DetailGrid5"),
    "Mensagem": ("Mensaje", "Message"),
    "Copiar informações técnicas": ("Copiar informaciones técnicas", "Copy technical information"),
    "Fechar": ("Cerrar", "Close"),
    "Pesquisa ": ("Búsqueda ", "Search "),
    "&Maiúsculas": ("&Mayúsculas", "&Upper case"),
    "Mi&núsculas": ("Mi&núsculas", "Lowe&r case"),
    "&Idêntico": ("&Idéntico", "&Identical"),
    "Filtro": ("Filtro", "Filter"),
    "Critério de Seleção": ("Criterio de Selección", "Selection Criteria"),
    "Campo": ("Campo", "Field"),
    "Operador": ("Operador", "Operator"),
    "Valor": ("Valor", "Value"),
    "E/OU": ("Y/O", "AND/OR"),
    "Erro no Critério de Seleção!": ("¡Error en el Criterio de Selección!", "Error in the selection criteria!"),
    "Data Inválida!\n\rFormato válido : DD/MM/AAAA": ("¡Fecha Inválida!\n\rFormato válido : DD/MM/AAAA",
                                                    "Invalid date!\n\rValid format : DD/MM/YYYY"),
    "Visualização": ("Visualización", "Preview"),
    "Imprimir o relatório": ("Imprimir el informe", "Print the report"),
    "Paginação": ("Paginación", "Paging"),
    "Primeira página": ("Primera página", "First page"),
    "Página anterior": ("Página anterior", "Previous page"),
    "Próxima página": ("Próxima página", "Next page"),
    "Última página": ("Última página", "Last page"),
    "Ir para a página ...": ("Ir a la página ...", "Go to page ..."),
    "Ir para página ...": ("Ir a página ...", "Go to page ..."),
    "Zoom": ("Zoom", "Zoom"),
    "Largura da Página": ("Ancho de la Página", "Page Width"),
    "Página Inteira": ("Página Entera", "Whole Page"),
    "Tamanho Normal": ("Tamaño Normal", "Normal Size"),
    "Página %1 de %2": ("Página %1 de %2", "Page %1 of %2"),
    "Hoje": ("Hoy", "Today"),
    "Limpar": ("Limpiar", "Clear"),
    "Valor de entrada inválido.": ("Valor de entrada no válido.", "Invalid input value."),
    "Inconsistências Contábeis": ("Inconsistencias Contables", "Accounting Inconsistencies"),
    "Empresa": ("Empresa", "Company"),
    "Data": ("Fecha", "Date"),
    "Chave": ("Clave", "Key"),
    "Espécie": ("Especie", "Kind"),
    "Documento": ("Documento", "Document"),
    "Descrição": ("Descripción", "Description"),
    "Exportar dados do grid": ("Exportar datos de la grilla", "Export grid data"),
    "Arquivo já existe. Deseja substituí-lo?": ("El archivo ya existe. ¿Desea reemplazarlo?",
                                                "File already exists. Do you want to replace it?"),
    "Extensão de arquivo não suportada!": ("¡Extensión de archivo no soportada!", "File extension not supported!"),
    "Exportação do grid concluída.": ("Exportación de la grilla concluida.", "Grid export finished."),
    "Mensagens de Retorno": ("Mensajes de Retorno", "Return Messages"),
    "Mensagens de Retorno do Evento %1": ("Mensajes de Retorno del Evento %1",
                                          "Return Messages of Event %1"),
    "Nome": ("Nombre", "Name"),
    "XML Envio": ("XML Envío", "Sent XML"),
    "XML Retorno": ("XML Retorno", "Returned XML"),
    "XML Envio Reinf": ("XML Envío Reinf", "Reinf sent XML"),
    "XML Retorno Reinf": ("XML Retorno Reinf", "Reinf returned XML"),
    "Salvar": ("Guardar", "Save"),
    "Visualizar": ("Visualizar", "View"),
    "Cancelar": ("Cancelar", "Cancel"),
    "Salvar XML Envio Reinf": ("Guardar XML Envío Reinf", "Save Reinf sent XML"),
    "Salvar XML Retorno Reinf": ("Guardar XML Retorno Reinf", "Save Reinf returned XML"),
    "Arquivo do tipo XML": ("Archivo del tipo XML", "XML file"),
    "Não foi possível gravar o arquivo %1: %2": ("No fue posible grabar el archivo %1: %2",
                                                 "Could not write the file %1: %2"),
    "Não foi possível gravar o arquivo temporário: %1": (
        "No fue posible grabar el archivo temporal: %1", "Could not write the temporary file: %1"),
    "&Cancelar": ("&Cancelar", "&Cancel"),
    "Cancelando: a operação para depois do evento atual...": ("Cancelando: la operación se detiene después del evento actual...", "Cancelling: the operation stops after the current event..."),
    # assessment list and workspace
    "Versão Reinf": ("Versión Reinf", "Reinf Version"),
    "Apuração Reinf": ("Apuración Reinf", "Reinf Assessment"),
    "Não foi informado o período da apuração.": ("No se informó el período de la apuración.", "The assessment period was not given."),
    "Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração": ("Ya existe una apuración registrada en el período informado. Cambie la competencia de la apuración", "An assessment already exists for the given period. Change the assessment period"),
    "O visualizador de retornos ainda não está disponível.": ("El visor de retornos aún no está disponible.", "The returns viewer is not available yet."),
    "R-1000 - Informações do Contribuinte": ("R-1000 - Informaciones del Contribuyente", "R-1000 - Taxpayer Information"),
    "R-1070 - Processos Administrativos/Judiciais": ("R-1070 - Procesos Administrativos/Judiciales", "R-1070 - Administrative/Court Proceedings"),
    "R-1050 - Tabela de entidades ligadas": ("R-1050 - Tabla de entidades vinculadas", "R-1050 - Related Entities Table"),
    "R-2020 - Serviços Prestados": ("R-2020 - Servicios Prestados", "R-2020 - Services Provided"),
    "R-2030 - Recebidos por Associação Desportiva": ("R-2030 - Recibidos por Asociación Deportiva", "R-2030 - Received by Sports Association"),
    "R-2010 - Serviços Tomados": ("R-2010 - Servicios Contratados", "R-2010 - Services Taken"),
    "R-2040 - Repassados p Associação Desportiva": ("R-2040 - Transferidos a Asociación Deportiva", "R-2040 - Passed to Sports Association"),
    "R-2050 - Produção Produtor Rural PJ / Agroindustria": ("R-2050 - Producción Productor Rural PJ / Agroindustria", "R-2050 - Rural Producer (Company) / Agroindustry Production"),
    "R-2055 - Aquisição de Produção Rural": ("R-2055 - Adquisición de Producción Rural", "R-2055 - Rural Production Purchase"),
    "R-2060 - CPRB": ("R-2060 - CPRB", "R-2060 - CPRB"),
    "R-2070 - DIRF": ("R-2070 - DIRF", "R-2070 - DIRF"),
    "R-2099 - Fechamento": ("R-2099 - Cierre", "R-2099 - Closing"),
    "R-4010 - Pagamentos/créditos a beneficiário PF": ("R-4010 - Pagos/créditos a beneficiario persona física", "R-4010 - Payments/credits to individuals"),
    "R-4020 - Pagamentos/créditos a beneficiário PJ": ("R-4020 - Pagos/créditos a beneficiario persona jurídica", "R-4020 - Payments/credits to companies"),
    "R-4040 - Pagamentos/créditos a beneficiários não identificados": ("R-4040 - Pagos/créditos a beneficiarios no identificados", "R-4040 - Payments/credits to unidentified beneficiaries"),
    "R-4080 - Retenção no recebimento": ("R-4080 - Retención en el cobro", "R-4080 - Withholding on receipt"),
    "R-4099 - Fechamento/ Reabertura": ("R-4099 - Cierre/ Reapertura", "R-4099 - Closing/ Reopening"),
    "Produção": ("Producción", "Production"),
    "Homologação": ("Homologación", "Testing"),
    "0 - Empresa Não obrigada à ECD": ("0 - Empresa no obligada a la ECD", "0 - Company not required to file ECD"),
    "1 - Empresa obrigada à ECD": ("1 - Empresa obligada a la ECD", "1 - Company required to file ECD"),
    "0 - Não aplicável": ("0 - No aplicable", "0 - Not applicable"),
    "1 - Empresa enquadrada nos termos da Lei 12.546/2011 e alterações": ("1 - Empresa encuadrada en los términos de la Ley 12.546/2011 y modificaciones", "1 - Company within Law 12.546/2011 and amendments"),
    "0 - Sem acordo": ("0 - Sin acuerdo", "0 - No agreement"),
    "1 - Com acordo": ("1 - Con acuerdo", "1 - With agreement"),
    "0 - Situação Normal": ("0 - Situación Normal", "0 - Normal"),
    "1 - Extinção": ("1 - Extinción", "1 - Dissolution"),
    "2 - Fusão": ("2 - Fusión", "2 - Merger"),
    "3 - Cisão": ("3 - Escisión", "3 - Spin-off"),
    "4 - Incorporação": ("4 - Incorporación", "4 - Acquisition"),
    "Apuração Reinf Detalhes": ("Apuración Reinf Detalles", "Reinf Assessment Details"),
    "Empresa Contribuinte": ("Empresa Contribuyente", "Taxpayer Company"),
    "Versão": ("Versión", "Version"),
    "Dados do Contribuinte": ("Datos del Contribuyente", "Taxpayer Data"),
    "Apuração": ("Apuración", "Assessment"),
    "Fechamento": ("Cierre", "Closing"),
    "Classificação Tributária": ("Clasificación Tributaria", "Tax Classification"),
    "Desoneração da Folha pela CPRB": ("Exoneración de la Nómina por la CPRB", "Payroll Relief by CPRB"),
    "Acordo Intern. Isenção Multa": ("Acuerdo Intern. Exención Multa", "Intl. Fine Exemption Agreement"),
    "Obrigatoriedade ECD": ("Obligatoriedad ECD", "ECD Obligation"),
    "Situação PJ": ("Situación PJ", "Company Status"),
    "Validade dos Dados do Contribuinte": ("Validez de los Datos del Contribuyente", "Taxpayer Data Validity"),
    "Início": ("Inicio", "Start"),
    "Fim": ("Fin", "End"),
    "Contato": ("Contacto", "Contact"),
    "CPF": ("CPF", "CPF"),
    "Telefone Fixo": ("Teléfono Fijo", "Landline"),
    "Telefone Celular": ("Teléfono Móvil", "Mobile Phone"),
    "E-mail": ("E-mail", "E-mail"),
    "Apurar": ("Apurar", "Assess"),
    "Enviar Eventos": ("Enviar Eventos", "Send Events"),
    "&Consultar": ("&Consultar", "&Query"),
    "A consulta só pode ser realizada na situação Em Processamento": ("La consulta solo puede realizarse en la situación En Procesamiento", "The query can only be made while Processing"),
    "Protocolo Envio": ("Protocolo Envío", "Sending Receipt"),
    "Fechar Apuração": ("Cerrar Apuración", "Close Assessment"),
    "Não Enviado": ("No Enviado", "Not Sent"),
    "Autorizado": ("Autorizado", "Accepted"),
    "Processamento": ("Procesamiento", "Processing"),
    "Sem Informação": ("Sin Información", "No Information"),
    "erros de envio": ("errores de envío", "sending errors"),
    "consultar": ("consultar", "query"),
    "Ultima Alteração:": ("Última Modificación:", "Last Change:"),
    "Ultima Apuração:": ("Última Apuración:", "Last Assessment:"),
    "Ultimo Fechamento:": ("Último Cierre:", "Last Closing:"),
    "Ultima Transmissão:": ("Última Transmisión:", "Last Transmission:"),
    "Reabrir": ("Reabrir", "Reopen"),
    "Apurar Reinf": ("Apurar Reinf", "Assess Reinf"),
    "Deseja apurar todas as informações do período?": ("¿Desea apurar todas las informaciones del período?", "Assess all the information of the period?"),
    "Apuração concluída: %1.": ("Apuración concluida: %1.", "Assessment done: %1."),
    "R-4010 e R-4020 não foram apurados: o responsável pelas informações da DIRF (bloco 4000) não foi informado.": ("R-4010 y R-4020 no fueron apurados: no se informó el responsable de las informaciones de la DIRF (bloque 4000).", "R-4010 and R-4020 were not assessed: the person responsible for the DIRF information (block 4000) was not given."),
    "Reabrir Apuração": ("Reabrir Apuración", "Reopen Assessment"),
    "Reabrir Reinf": ("Reabrir Reinf", "Reopen Reinf"),
    "ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá realizar a reabertura do Reinf na Receita": ("¡ATENCIÓN! El Reinf de este período ya fue enviado a la Receita, este proceso realizará la reapertura del Reinf en la Receita", "WARNING! This period's Reinf was already sent to the Receita; this will reopen it at the Receita"),
    "Deseja Continuar?": ("¿Desea Continuar?", "Continue?"),
    "Enviar Apuração": ("Enviar Apuración", "Send Assessment"),
    "Deseja enviar o Reinf para a Receita?": ("¿Desea enviar el Reinf a la Receita?", "Send the Reinf to the Receita?"),
    "Consultar Fechamento": ("Consultar Cierre", "Query Closing"),
}


def text_of(element) -> str:
    """Text of a source element; lupdate writes a carriage return as <byte value="xd"/>."""
    text = element.text or ""
    for child in element:
        text += ("\r" if child.tag == "byte" else "") + (child.tail or "")
    return text


def set_text(element, text: str) -> None:
    head, *rest = text.split("\r")
    element.text = head
    for part in rest:
        byte = ET.SubElement(element, "byte", value="xd")
        byte.tail = part


def fill(path: Path, column: int) -> int:
    tree = ET.parse(path)
    missing = 0
    for message in tree.iter("message"):
        source = text_of(message.find("source"))
        translation = message.find("translation")
        if translation is None or (translation.text and translation.get("type") is None):
            continue
        if source in TEXTS:
            set_text(translation, TEXTS[source][column])
            translation.attrib.pop("type", None)
        else:
            missing += 1
            print(f"{path.name}: no translation for {source!r}", file=sys.stderr)
    tree.write(path, encoding="utf-8", xml_declaration=True)
    return missing


if __name__ == "__main__":
    here = Path(__file__).resolve().parent / "ts"
    fill(here / "orvix_es.ts", 0)
    fill(here / "orvix_en.ts", 1)
