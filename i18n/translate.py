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
