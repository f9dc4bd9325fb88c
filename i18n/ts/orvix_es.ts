<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>CellDelegate</name>
    <message>
        <source>Data inválida em &quot;%1&quot;: &quot;%2&quot;. Digite a data como dd/mm/aaaa.</source>
        <translation>Fecha inválida en &quot;%1&quot;: &quot;%2&quot;. Escriba la fecha como dd/mm/aaaa.</translation>
    </message>
</context>
<context>
    <name>DBDateEdit</name>
    <message>
        <source>Hoje</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Limpar</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>Calendário</source>
        <translation>Calendario</translation>
    </message>
    <message>
        <source>dd/mm/aaaa</source>
        <translation>dd/mm/aaaa</translation>
    </message>
</context>
<context>
    <name>DBEdit</name>
    <message>
        <source>Valor de entrada inválido.</source>
        <translation>Valor de entrada no válido.</translation>
    </message>
</context>
<context>
    <name>DBMonthEdit</name>
    <message>
        <source>Hoje</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Limpar</source>
        <translation>Limpiar</translation>
    </message>
</context>
<context>
    <name>EstadoEvento</name>
    <message>
        <source>Aceito</source>
        <translation>Aceptado</translation>
    </message>
    <message>
        <source>Em processamento</source>
        <translation>En procesamiento</translation>
    </message>
    <message>
        <source>Não enviado</source>
        <translation>No enviado</translation>
    </message>
    <message>
        <source>Com erro</source>
        <translation>Con error</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Advertência</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Cancelando: a operação para depois do evento atual...</source>
        <translation>Cancelando: la operación se detiene después del evento actual...</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Cerrar</translation>
    </message>
</context>
<context>
    <name>ProgressiveOpen</name>
    <message>
        <source>Só %1 linhas puderam ser lidas; abra a página novamente para ler as demais.
%2</source>
        <translation>Solo se pudieron leer %1 filas; abra la página de nuevo para leer las demás.
%2</translation>
    </message>
</context>
<context>
    <name>ReadBehindProgress</name>
    <message>
        <source>Lendo os dados...</source>
        <translation>Leyendo los datos...</translation>
    </message>
</context>
<context>
    <name>Rural</name>
    <message>
        <source>Náo foi informada uma empresa válida!</source>
        <translation>¡No se informó una empresa válida!</translation>
    </message>
    <message>
        <source>Não foi encontrada a empresa informada!</source>
        <translation>¡No se encontró la empresa informada!</translation>
    </message>
    <message>
        <source>Adicionar</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Alterar</source>
        <translation>Modificar</translation>
    </message>
    <message>
        <source>Remover</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Produção Produtor Rural PJ / Agroindustria</source>
        <translation>Producción Productor Rural PJ / Agroindustria</translation>
    </message>
    <message>
        <source>R-2050 - Comercialização da Produção por Produtor Rural PJ/Agroindústria</source>
        <translation>R-2050 - Comercialización de la Producción por Productor Rural PJ/Agroindustria</translation>
    </message>
    <message>
        <source>Comercialização da Produção</source>
        <translation>Comercialización de la Producción</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento está autorizado na Receita.<byte value="xd"/>Para alterar os dados é necessário enviar à Receita uma instrução para excluir as informações da Comrecialização da Produção.<byte value="xd"/>Deseja que o sistema envie a Receita a instrução de exclusão para continuar com a alteração?</source>
        <translation>¡ATENCIÓN! Este evento está autorizado en la Receita.<byte value="xd"/>Para modificar los datos es necesario enviar a la Receita una instrucción para excluir la información de la Comercialización de la Producción.<byte value="xd"/>¿Desea que el sistema envíe a la Receita la instrucción de exclusión para seguir con la modificación?</translation>
    </message>
    <message>
        <source>Excluir R-2050 Reinf</source>
        <translation>Eliminar R-2050 Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel excluir o evento R-2050 na Receita.<byte value="xd"/>Segue abaixo o erro retornado.<byte value="xd"/></source>
        <translation>No fue posible excluir el evento R-2050 en la Receita.<byte value="xd"/>Sigue abajo el error devuelto.<byte value="xd"/></translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Não foi informado o valor da contribuição previdenciária</source>
        <translation>No se informó el valor de la contribución previsional</translation>
    </message>
    <message>
        <source>Não foi informado o valor da contribuição GILRAT</source>
        <translation>No se informó el valor de la contribución GILRAT</translation>
    </message>
    <message>
        <source>Não foi informado o valor da contribuição SENAR</source>
        <translation>No se informó el valor de la contribución SENAR</translation>
    </message>
    <message>
        <source>Não foi informada a empresa que comercializou a produção!</source>
        <translation>¡No se informó la empresa que comercializó la producción!</translation>
    </message>
    <message>
        <source>Apurar Produção Rural</source>
        <translation>Apurar Producción Rural</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.<byte value="xd"/>O sistema enviará a Receita uma instrução para excluir as informações da Produção Rural já enviadas.<byte value="xd"/>Após apurar será necessário Reenviar as novas informações a Receita<byte value="xd"/>Deseja continuar?</source>
        <translation>¡ATENCIÓN! Este evento ya fue autorizado anteriormente por la Receita.<byte value="xd"/>El sistema enviará a la Receita una instrucción para excluir la información de la Producción Rural ya enviada.<byte value="xd"/>Después de apurar será necesario reenviar la nueva información a la Receita<byte value="xd"/>¿Desea continuar?</translation>
    </message>
    <message>
        <source>Deseja apurar as informações da Produção Rural?</source>
        <translation>¿Desea apurar la información de la Producción Rural?</translation>
    </message>
    <message>
        <source>Deseja excluir as informações da Produção Rural?</source>
        <translation>¿Desea excluir la información de la Producción Rural?</translation>
    </message>
    <message>
        <source>CPRB</source>
        <translation>CPRB</translation>
    </message>
    <message>
        <source>R-2060 - Contribuição Previdenciária sobre a Receita Bruta - CPRB</source>
        <translation>R-2060 - Contribución Previsional sobre el Ingreso Bruto - CPRB</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento está autorizado na Receita.<byte value="xd"/>Para alterar os dados é necessário enviar à Receita uma instrução para excluir as informações do CPRB.<byte value="xd"/>Deseja que o sistema envie a Receita a instrução de exclusão para continuar com a alteração?</source>
        <translation>¡ATENCIÓN! Este evento está autorizado en la Receita.<byte value="xd"/>Para modificar los datos es necesario enviar a la Receita una instrucción para excluir la información de la CPRB.<byte value="xd"/>¿Desea que el sistema envíe a la Receita la instrucción de exclusión para seguir con la modificación?</translation>
    </message>
    <message>
        <source>Excluir R-2060 Reinf</source>
        <translation>Eliminar R-2060 Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel excluir o evento R-2060 na Receita.<byte value="xd"/>Segue abaixo o erro retornado.<byte value="xd"/></source>
        <translation>No fue posible excluir el evento R-2060 en la Receita.<byte value="xd"/>Sigue abajo el error devuelto.<byte value="xd"/></translation>
    </message>
    <message>
        <source>Valor Receita da Atividade</source>
        <translation>Valor Ingreso de la Actividad</translation>
    </message>
    <message>
        <source>Não foi informado tipo de inscrição do estabelecimento</source>
        <translation>No se informó el tipo de inscripción del establecimiento</translation>
    </message>
    <message>
        <source>Não foi informada a empresa que auferiu a receita bruta!</source>
        <translation>¡No se informó la empresa que obtuvo el ingreso bruto!</translation>
    </message>
    <message>
        <source>Contribuições</source>
        <translation>Contribuciones</translation>
    </message>
    <message>
        <source>Previdenciária</source>
        <translation>Previsional</translation>
    </message>
    <message>
        <source>Previdenciária GILRAT</source>
        <translation>Previsional GILRAT</translation>
    </message>
    <message>
        <source>Previdenciária SENAR</source>
        <translation>Previsional SENAR</translation>
    </message>
    <message>
        <source>Tipos de Comercialização</source>
        <translation>Tipos de Comercialización</translation>
    </message>
    <message>
        <source>Não é permitido alterar registros que já foram enviados a Receita</source>
        <translation>No se permite modificar registros ya enviados a la Receita</translation>
    </message>
    <message>
        <source>Não foi informado o indicativo de comercialização</source>
        <translation>No se informó el indicativo de comercialización</translation>
    </message>
    <message>
        <source>Não foi informado o valor da receita bruta</source>
        <translation>No se informó el valor del ingreso bruto</translation>
    </message>
    <message>
        <source>R-2050 - Informações do Estabelecimento</source>
        <translation>R-2050 - Información del Establecimiento</translation>
    </message>
    <message>
        <source>Ind. de Comercialização</source>
        <translation>Ind. de Comercialización</translation>
    </message>
    <message>
        <source>Valor Comercialização</source>
        <translation>Valor Comercialización</translation>
    </message>
    <message>
        <source>Processos Administrativos/Judiciais</source>
        <translation>Procesos Administrativos/Judiciales</translation>
    </message>
    <message>
        <source>Não é foi informado o indicativo de suspensão</source>
        <translation>No se informó el indicativo de suspensión</translation>
    </message>
    <message>
        <source>Deve ser informado valor em ao menos um dos campos de valores suspensos</source>
        <translation>Debe informarse valor en al menos uno de los campos de valores suspendidos</translation>
    </message>
    <message>
        <source>R-2050 - Tipo de Comercialização</source>
        <translation>R-2050 - Tipo de Comercialización</translation>
    </message>
    <message>
        <source>Tipo Inscrição</source>
        <translation>Tipo Inscripción</translation>
    </message>
    <message>
        <source>Tipos de Atividade Economica</source>
        <translation>Tipos de Actividad Económica</translation>
    </message>
    <message>
        <source>Não foi informado o código de atividade economica</source>
        <translation>No se informó el código de actividad económica</translation>
    </message>
    <message>
        <source>Não foi informado o valor da receita da atividade</source>
        <translation>No se informó el valor del ingreso de la actividad</translation>
    </message>
    <message>
        <source>Não foi informado o valor da CPRB</source>
        <translation>No se informó el valor de la CPRB</translation>
    </message>
    <message>
        <source>R-2060 - Informações do Estabelecimento</source>
        <translation>R-2060 - Información del Establecimiento</translation>
    </message>
    <message>
        <source>Ajustes da Contribuição</source>
        <translation>Ajustes de la Contribución</translation>
    </message>
    <message>
        <source>CPRB - Atividades</source>
        <translation>CPRB - Actividades</translation>
    </message>
    <message>
        <source>Atividade Economica</source>
        <translation>Actividad Económica</translation>
    </message>
    <message>
        <source>Valor CPRB</source>
        <translation>Valor CPRB</translation>
    </message>
    <message>
        <source>Processos de Suspensão da CPRB</source>
        <translation>Procesos de Suspensión de la CPRB</translation>
    </message>
    <message>
        <source>Não foi informado ajuste de suspensão</source>
        <translation>No se informó el ajuste de suspensión</translation>
    </message>
    <message>
        <source>Não foi informado o tipo de ajuste de suspensão</source>
        <translation>No se informó el tipo de ajuste de suspensión</translation>
    </message>
    <message>
        <source>Não foi informado o valor do ajuste de suspensão</source>
        <translation>No se informó el valor del ajuste de suspensión</translation>
    </message>
    <message>
        <source>Não foi informado a descrição resumida do ajuste de suspensão</source>
        <translation>No se informó la descripción resumida del ajuste de suspensión</translation>
    </message>
    <message>
        <source>Deve ser informado valor da contribuição suspensa</source>
        <translation>Debe informarse el valor de la contribución suspendida</translation>
    </message>
    <message>
        <source>R-2060 - Atividade Economica</source>
        <translation>R-2060 - Actividad Económica</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinf</name>
    <message>
        <source>Apuração REINF</source>
        <translation>Apuración REINF</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Competência</source>
        <translation>Competencia</translation>
    </message>
    <message>
        <source>Ambiente</source>
        <translation>Ambiente</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Data Fechamento</source>
        <translation>Fecha Cierre</translation>
    </message>
    <message>
        <source>Usuário Fechamento</source>
        <translation>Usuario Cierre</translation>
    </message>
    <message>
        <source>Versão Reinf</source>
        <translation>Versión Reinf</translation>
    </message>
    <message>
        <source>Apuração Reinf</source>
        <translation>Apuración Reinf</translation>
    </message>
    <message>
        <source>Não foi informado o período da apuração.</source>
        <translation>No se informó el período de la apuración.</translation>
    </message>
    <message>
        <source>Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração</source>
        <translation>Ya existe una apuración registrada en el período informado. Cambie la competencia de la apuración</translation>
    </message>
    <message>
        <source>Excluir Apuração</source>
        <translation>Eliminar Apuración</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinfDetalhes</name>
    <message>
        <source>R-1000 - Informações do Contribuinte</source>
        <translation>R-1000 - Informaciones del Contribuyente</translation>
    </message>
    <message>
        <source>R-1070 - Processos Administrativos/Judiciais</source>
        <translation>R-1070 - Procesos Administrativos/Judiciales</translation>
    </message>
    <message>
        <source>R-1050 - Tabela de entidades ligadas</source>
        <translation>R-1050 - Tabla de entidades vinculadas</translation>
    </message>
    <message>
        <source>R-2020 - Serviços Prestados</source>
        <translation>R-2020 - Servicios Prestados</translation>
    </message>
    <message>
        <source>R-2030 - Recebidos por Associação Desportiva</source>
        <translation>R-2030 - Recibidos por Asociación Deportiva</translation>
    </message>
    <message>
        <source>R-2010 - Serviços Tomados</source>
        <translation>R-2010 - Servicios Contratados</translation>
    </message>
    <message>
        <source>R-2040 - Repassados p Associação Desportiva</source>
        <translation>R-2040 - Transferidos a Asociación Deportiva</translation>
    </message>
    <message>
        <source>R-2050 - Produção Produtor Rural PJ / Agroindustria</source>
        <translation>R-2050 - Producción Productor Rural PJ / Agroindustria</translation>
    </message>
    <message>
        <source>R-2055 - Aquisição de Produção Rural</source>
        <translation>R-2055 - Adquisición de Producción Rural</translation>
    </message>
    <message>
        <source>R-2060 - CPRB</source>
        <translation>R-2060 - CPRB</translation>
    </message>
    <message>
        <source>R-2070 - DIRF</source>
        <translation>R-2070 - DIRF</translation>
    </message>
    <message>
        <source>R-2099 - Fechamento</source>
        <translation>R-2099 - Cierre</translation>
    </message>
    <message>
        <source>R-4010 - Pagamentos/créditos a beneficiário PF</source>
        <translation>R-4010 - Pagos/créditos a beneficiario persona física</translation>
    </message>
    <message>
        <source>R-4020 - Pagamentos/créditos a beneficiário PJ</source>
        <translation>R-4020 - Pagos/créditos a beneficiario persona jurídica</translation>
    </message>
    <message>
        <source>R-4040 - Pagamentos/créditos a beneficiários não identificados</source>
        <translation>R-4040 - Pagos/créditos a beneficiarios no identificados</translation>
    </message>
    <message>
        <source>R-4080 - Retenção no recebimento</source>
        <translation>R-4080 - Retención en el cobro</translation>
    </message>
    <message>
        <source>R-4099 - Fechamento/ Reabertura</source>
        <translation>R-4099 - Cierre/ Reapertura</translation>
    </message>
    <message>
        <source>Produção</source>
        <translation>Producción</translation>
    </message>
    <message>
        <source>Homologação</source>
        <translation>Homologación</translation>
    </message>
    <message>
        <source>0 - Empresa Não obrigada à ECD</source>
        <translation>0 - Empresa no obligada a la ECD</translation>
    </message>
    <message>
        <source>1 - Empresa obrigada à ECD</source>
        <translation>1 - Empresa obligada a la ECD</translation>
    </message>
    <message>
        <source>0 - Não aplicável</source>
        <translation>0 - No aplicable</translation>
    </message>
    <message>
        <source>1 - Empresa enquadrada nos termos da Lei 12.546/2011 e alterações</source>
        <translation>1 - Empresa encuadrada en los términos de la Ley 12.546/2011 y modificaciones</translation>
    </message>
    <message>
        <source>0 - Sem acordo</source>
        <translation>0 - Sin acuerdo</translation>
    </message>
    <message>
        <source>1 - Com acordo</source>
        <translation>1 - Con acuerdo</translation>
    </message>
    <message>
        <source>0 - Situação Normal</source>
        <translation>0 - Situación Normal</translation>
    </message>
    <message>
        <source>1 - Extinção</source>
        <translation>1 - Extinción</translation>
    </message>
    <message>
        <source>2 - Fusão</source>
        <translation>2 - Fusión</translation>
    </message>
    <message>
        <source>3 - Cisão</source>
        <translation>3 - Escisión</translation>
    </message>
    <message>
        <source>4 - Incorporação</source>
        <translation>4 - Incorporación</translation>
    </message>
    <message>
        <source>Apuração Reinf Detalhes</source>
        <translation>Apuración Reinf Detalles</translation>
    </message>
    <message>
        <source>Empresa Contribuinte</source>
        <translation>Empresa Contribuyente</translation>
    </message>
    <message>
        <source>Competência</source>
        <translation>Competencia</translation>
    </message>
    <message>
        <source>Versão</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Dados do Contribuinte</source>
        <translation>Datos del Contribuyente</translation>
    </message>
    <message>
        <source>Apuração</source>
        <translation>Apuración</translation>
    </message>
    <message>
        <source>Fechamento</source>
        <translation>Cierre</translation>
    </message>
    <message>
        <source>Ambiente</source>
        <translation>Ambiente</translation>
    </message>
    <message>
        <source>Classificação Tributária</source>
        <translation>Clasificación Tributaria</translation>
    </message>
    <message>
        <source>Desoneração da Folha pela CPRB</source>
        <translation>Exoneración de la Nómina por la CPRB</translation>
    </message>
    <message>
        <source>Acordo Intern. Isenção Multa</source>
        <translation>Acuerdo Intern. Exención Multa</translation>
    </message>
    <message>
        <source>Obrigatoriedade ECD</source>
        <translation>Obligatoriedad ECD</translation>
    </message>
    <message>
        <source>Situação PJ</source>
        <translation>Situación PJ</translation>
    </message>
    <message>
        <source>Validade dos Dados do Contribuinte</source>
        <translation>Validez de los Datos del Contribuyente</translation>
    </message>
    <message>
        <source>Início</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Fim</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Contato</source>
        <translation>Contacto</translation>
    </message>
    <message>
        <source>CPF</source>
        <translation>CPF</translation>
    </message>
    <message>
        <source>Telefone Fixo</source>
        <translation>Teléfono Fijo</translation>
    </message>
    <message>
        <source>Telefone Celular</source>
        <translation>Teléfono Móvil</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Apurar</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>Enviar Eventos</source>
        <translation>Enviar Eventos</translation>
    </message>
    <message>
        <source>&amp;Consultar</source>
        <translation>&amp;Consultar</translation>
    </message>
    <message>
        <source>A consulta só pode ser realizada na situação Em Processamento</source>
        <translation>La consulta solo puede realizarse en la situación En Procesamiento</translation>
    </message>
    <message>
        <source>Protocolo Envio</source>
        <translation>Protocolo Envío</translation>
    </message>
    <message>
        <source>Fechar Apuração</source>
        <translation>Cerrar Apuración</translation>
    </message>
    <message>
        <source>Não Enviado</source>
        <translation>No Enviado</translation>
    </message>
    <message>
        <source>Autorizado</source>
        <translation>Autorizado</translation>
    </message>
    <message>
        <source>Processamento</source>
        <translation>Procesamiento</translation>
    </message>
    <message>
        <source>Sem Informação</source>
        <translation>Sin Información</translation>
    </message>
    <message>
        <source>erros de envio</source>
        <translation>errores de envío</translation>
    </message>
    <message>
        <source>consultar</source>
        <translation>consultar</translation>
    </message>
    <message>
        <source>Ultima Alteração</source>
        <translation>Última Modificación</translation>
    </message>
    <message>
        <source>Usuário:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Fecha:</translation>
    </message>
    <message>
        <source>Alterar dados na Receita</source>
        <translation>Modificar datos en la Receita</translation>
    </message>
    <message>
        <source>Alterações nos dados do contribuinte deverão ser salvas para que sejam transmistidas posteriormente</source>
        <translation>Los cambios en los datos del contribuyente deben guardarse para que se transmitan posteriormente</translation>
    </message>
    <message>
        <source>Salvar dados contribuinte</source>
        <translation>Guardar datos del contribuyente</translation>
    </message>
    <message>
        <source>ATENÇÃO!  Este processo atualizará as informações do contribuinte do Reinf na Receita. Deseja continuar?</source>
        <translation>¡ATENCIÓN!  Este proceso actualizará la información del contribuyente del Reinf en la Receita. ¿Desea continuar?</translation>
    </message>
    <message>
        <source>Os dados do contribuinte foram liberados para alteração. Altere-os, salve e clique novamente em &quot;Alterar dados na Receita&quot; para enviá-los; sem isso, eles seguem com o próximo envio da apuração.</source>
        <translation>Los datos del contribuyente fueron liberados para modificación. Modifíquelos, guarde y haga clic nuevamente en &quot;Modificar datos en la Receita&quot; para enviarlos; de lo contrario, se envían con el próximo envío de la apuración.</translation>
    </message>
    <message>
        <source>Dados do contribuinte atualizados na Receita.</source>
        <translation>Datos del contribuyente actualizados en la Receita.</translation>
    </message>
    <message>
        <source>A alteração dos dados do contribuinte está em processamento na Receita: consulte a apuração mais tarde.</source>
        <translation>La modificación de los datos del contribuyente está en procesamiento en la Receita: consulte la apuración más tarde.</translation>
    </message>
    <message>
        <source>Impressão de Protocolos</source>
        <translation>Impresión de Protocolos</translation>
    </message>
    <message>
        <source>Não foram encontradas informações para serem apresentadas</source>
        <translation>No se encontró información para mostrar</translation>
    </message>
    <message>
        <source>Atenção!</source>
        <translation>¡Atención!</translation>
    </message>
    <message>
        <source>Ultima Apuração:</source>
        <translation>Última Apuración:</translation>
    </message>
    <message>
        <source>Ultimo Fechamento:</source>
        <translation>Último Cierre:</translation>
    </message>
    <message>
        <source>Ultima Transmissão:</source>
        <translation>Última Transmisión:</translation>
    </message>
    <message>
        <source>Reabrir</source>
        <translation>Reabrir</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Apurar Reinf</source>
        <translation>Calcular Reinf</translation>
    </message>
    <message>
        <source>Deseja apurar todas as informações do período?</source>
        <translation>¿Desea apurar todas las informaciones del período?</translation>
    </message>
    <message>
        <source>Apuração concluída: %1.</source>
        <translation>Apuración concluida: %1.</translation>
    </message>
    <message>
        <source>R-4010 e R-4020 não foram apurados: o responsável pelas informações da DIRF (bloco 4000) não foi informado.</source>
        <translation>R-4010 y R-4020 no fueron apurados: no se informó el responsable de las informaciones de la DIRF (bloque 4000).</translation>
    </message>
    <message>
        <source>Reabrir Apuração</source>
        <translation>Reabrir Apuración</translation>
    </message>
    <message>
        <source>Reabrir Reinf</source>
        <translation>Reabrir Reinf</translation>
    </message>
    <message>
        <source>ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá realizar a reabertura do Reinf na Receita</source>
        <translation>¡ATENCIÓN! El Reinf de este período ya fue enviado a la Receita, este proceso realizará la reapertura del Reinf en la Receita</translation>
    </message>
    <message>
        <source>Deseja Continuar?</source>
        <translation>¿Desea Continuar?</translation>
    </message>
    <message>
        <source>Enviar Apuração</source>
        <translation>Enviar Apuración</translation>
    </message>
    <message>
        <source>Deseja enviar o Reinf para a Receita?</source>
        <translation>¿Desea enviar el Reinf a la Receita?</translation>
    </message>
    <message>
        <source>Consultar Fechamento</source>
        <translation>Consultar Cierre</translation>
    </message>
    <message>
        <source>Não foi encontrado o número de protocolo do fechamento atual. Favor consultar o administrador do sistema.</source>
        <translation>No se encontró el número de protocolo del cierre actual. Por favor, consulte al administrador del sistema.</translation>
    </message>
    <message>
        <source>Apuração Reinf</source>
        <translation>Apuración Reinf</translation>
    </message>
    <message>
        <source>Não há eventos em processamento na Receita para consultar.</source>
        <translation>No hay eventos en procesamiento en la Receita para consultar.</translation>
    </message>
    <message>
        <source>Indisponível no momento</source>
        <translation>No disponible por el momento</translation>
    </message>
    <message>
        <source>Serviços Prestados</source>
        <translation>Servicios Prestados</translation>
    </message>
    <message>
        <source>R-2020</source>
        <translation>R-2020</translation>
    </message>
    <message>
        <source>Recebido Associação Desportiva</source>
        <translation>Recibido Asociación Deportiva</translation>
    </message>
    <message>
        <source>R-2030</source>
        <translation>R-2030</translation>
    </message>
    <message>
        <source>Repassado Associação Desportiva</source>
        <translation>Transferido a Asociación Deportiva</translation>
    </message>
    <message>
        <source>R-2040</source>
        <translation>R-2040</translation>
    </message>
    <message>
        <source>Espetáculos Desportivos</source>
        <translation>Espectáculos Deportivos</translation>
    </message>
    <message>
        <source>R-3010</source>
        <translation>R-3010</translation>
    </message>
    <message>
        <source>Sem informação</source>
        <translation>Sin información</translation>
    </message>
    <message>
        <source>Aceitos: %1</source>
        <translation>Aceptados: %1</translation>
    </message>
    <message>
        <source>Em processamento: %1</source>
        <translation>En procesamiento: %1</translation>
    </message>
    <message>
        <source>Não enviados: %1</source>
        <translation>No enviados: %1</translation>
    </message>
    <message>
        <source>Recibo: %1</source>
        <translation>Recibo: %1</translation>
    </message>
    <message>
        <source>Aberto</source>
        <translation>Abierto</translation>
    </message>
    <message>
        <source>Fechado</source>
        <translation>Cerrado</translation>
    </message>
    <message>
        <source>Enviado</source>
        <translation>Enviado</translation>
    </message>
    <message>
        <source>Em Processamento</source>
        <translation>En Procesamiento</translation>
    </message>
    <message>
        <source>Obrigada a ECD</source>
        <translation>Obligada a la ECD</translation>
    </message>
    <message>
        <source>Desoneração da Folha</source>
        <translation>Desgravación de la nómina</translation>
    </message>
    <message>
        <source>Acordo de Isenção de Multa</source>
        <translation>Acuerdo de exención de multa</translation>
    </message>
    <message>
        <source>Situação da Pessoa Jurídica</source>
        <translation>Situación de la persona jurídica</translation>
    </message>
    <message>
        <source>Validade Inicial</source>
        <translation>Validez inicial</translation>
    </message>
    <message>
        <source>Validade Final</source>
        <translation>Validez final</translation>
    </message>
    <message>
        <source>CPF do Contato</source>
        <translation>CPF del contacto</translation>
    </message>
    <message>
        <source>Responsável DIRF (bloco 4000)</source>
        <translation>Responsable DIRF (bloque 4000)</translation>
    </message>
    <message>
        <source>Apurada</source>
        <translation>Calculada</translation>
    </message>
    <message>
        <source>Fechada</source>
        <translation>Cerrada</translation>
    </message>
    <message>
        <source>Enviada</source>
        <translation>Enviada</translation>
    </message>
    <message>
        <source>Dados do contribuinte liberados</source>
        <translation>Datos del contribuyente liberados</translation>
    </message>
    <message>
        <source>A apuração foi excluída por outro usuário.</source>
        <translation>El cálculo fue eliminado por otro usuario.</translation>
    </message>
    <message>
        <source>Situação: %1</source>
        <translation>Situación: %1</translation>
    </message>
    <message>
        <source>%1: desfeito</source>
        <translation>%1: deshecho</translation>
    </message>
    <message>
        <source>%1 por %2 em %3</source>
        <translation>%1 por %2 el %3</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; passou a &quot;%3&quot;</source>
        <translation>%1: &quot;%2&quot; pasó a &quot;%3&quot;</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot;</source>
        <translation>%1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>A apuração foi alterada em outra estação depois de aberta nesta tela; nada foi gravado.</source>
        <translation>El cálculo fue modificado en otra estación después de abrirse en esta pantalla; no se grabó nada.</translation>
    </message>
    <message>
        <source>Valores digitados e não gravados:</source>
        <translation>Valores escritos y no grabados:</translation>
    </message>
    <message>
        <source>A tela mostra agora os dados gravados.</source>
        <translation>La pantalla muestra ahora los datos grabados.</translation>
    </message>
    <message>
        <source>%1 não foi apurado: há eventos autorizados pela Receita; use o Apurar da página do evento, que os exclui antes.</source>
        <translation>%1 no se calculó: hay eventos autorizados por la Receita; use Calcular en la página del evento, que antes los excluye.</translation>
    </message>
    <message>
        <source>%1 não foi apurado: há linhas completadas à mão; use o Apurar da página do evento.</source>
        <translation>%1 no se calculó: hay líneas completadas a mano; use Calcular en la página del evento.</translation>
    </message>
    <message>
        <source>Nenhum evento foi apurado.</source>
        <translation>No se calculó ningún evento.</translation>
    </message>
    <message>
        <source>Conferência</source>
        <translation>Conciliación</translation>
    </message>
    <message>
        <source>Conferência dos totais indisponível: %1</source>
        <translation>Conciliación de totales no disponible: %1</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinfDetalhesR4040</name>
    <message>
        <source>Detalhes Pagamentos/Créditos a Beneficiário não Identificados</source>
        <translation>Detalles Pagos/Créditos a Beneficiario no Identificado</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinfDetalhesR4080</name>
    <message>
        <source>Detalhes Retenção no Recebimento</source>
        <translation>Detalles Retención en el Cobro</translation>
    </message>
</context>
<context>
    <name>TF_DetailGrid5</name>
    <message>
        <source>F_DetailGrid5</source>
        <translation>F_DetailGrid5</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>Gravar e inserir um registro</source>
        <translation>Grabar e insertar un registro</translation>
    </message>
    <message>
        <source>&amp;Grava</source>
        <translation>&amp;Graba</translation>
    </message>
    <message>
        <source>Gravar e fechar a tela</source>
        <translation>Grabar y cerrar la pantalla</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Añade</translation>
    </message>
    <message>
        <source>&amp;Modifica</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <source>Deseja excluir registro?</source>
        <translation>Desea borrar el registro?</translation>
    </message>
    <message>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Desea gravar el registro?</translation>
    </message>
</context>
<context>
    <name>TF_EntryGrid5</name>
    <message>
        <source>EntryGrid5</source>
        <translation>EntryGrid5</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>Cria um novo registro</source>
        <translation>Crea un nuevo registro</translation>
    </message>
    <message>
        <source>&amp;Altera</source>
        <translation>&amp;Edita</translation>
    </message>
    <message>
        <source>Altera o registro corrente</source>
        <translation>Edita el registro actual</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <source>Exclui o registro corrente</source>
        <translation>Borra el registro actual</translation>
    </message>
    <message>
        <source>&amp;Localiza</source>
        <translation>En&amp;contra</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Encuentra un registro</translation>
    </message>
    <message>
        <source>&amp;Pesquisa</source>
        <translation>&amp;Búsqueda</translation>
    </message>
    <message>
        <source>&amp;Filtro</source>
        <translation>&amp;Filtro</translation>
    </message>
    <message>
        <source>Filtra os dados</source>
        <translation>Filtra los datos</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprime relatório de conferência</source>
        <translation>Imprime informe de conferencia</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>Listagem </source>
        <translation>Listado</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar informaciones técnicas</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>TF_FiltroGlobal2</name>
    <message>
        <source>Data Inválida!
<byte value="xd"/>Formato válido : DD/MM/AAAA</source>
        <translation>¡Fecha Inválida!
<byte value="xd"/>Formato válido : DD/MM/AAAA</translation>
    </message>
    <message>
        <source>Filtro</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Critério de Seleção</source>
        <translation>Criterio de Selección</translation>
    </message>
    <message>
        <source>E/OU</source>
        <translation>Y/O</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Operador</source>
        <translation>Operador</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Erro no Critério de Seleção!</source>
        <translation>¡Error en el Criterio de Selección!</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>En&amp;contrar</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Encuentra un registro</translation>
    </message>
    <message>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Encontrar</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>Nenhum registro encontrado para &quot;%1&quot;.</source>
        <translation>Ningún registro encontrado para &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de la Página</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página Entera</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprime</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a página ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
</context>
<context>
    <name>TF_ReinfRetorno</name>
    <message>
        <source>Arquivo do tipo XML</source>
        <translation>Archivo del tipo XML</translation>
    </message>
    <message>
        <source>Mensagens de Retorno do Evento %1</source>
        <translation>Mensajes de Retorno del Evento %1</translation>
    </message>
    <message>
        <source>Mensagens de Retorno</source>
        <translation>Mensajes de Retorno</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>XML Envio</source>
        <translation>XML Envío</translation>
    </message>
    <message>
        <source>XML Retorno</source>
        <translation>XML Respuesta</translation>
    </message>
    <message>
        <source>XML Envio Reinf</source>
        <translation>XML Envío Reinf</translation>
    </message>
    <message>
        <source>XML Retorno Reinf</source>
        <translation>XML Respuesta Reinf</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Visualizar</source>
        <translation>Visualizar</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Salvar XML Envio Reinf</source>
        <translation>Guardar XML Envío Reinf</translation>
    </message>
    <message>
        <source>Salvar XML Retorno Reinf</source>
        <translation>Guardar XML Retorno Reinf</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>No fue posible grabar el archivo %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo temporário: %1</source>
        <translation>No fue posible grabar el archivo temporal: %1</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo %1: %2</source>
        <translation>No fue posible leer el archivo %1: %2</translation>
    </message>
    <message>
        <source>Visualizar XML</source>
        <translation>Ver XML</translation>
    </message>
    <message>
        <source>Este registro não tem XML de envio.</source>
        <translation>Este registro no tiene XML de envío.</translation>
    </message>
    <message>
        <source>Este registro ainda não tem XML de retorno.</source>
        <translation>Este registro aún no tiene XML de respuesta.</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>TGradeServicosTomados</name>
    <message>
        <source>Evento Reinf</source>
        <translation>Evento Reinf</translation>
    </message>
    <message>
        <source>Prestador</source>
        <translation>Prestador</translation>
    </message>
    <message>
        <source>Nota Fiscal</source>
        <translation>Factura</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Ítem</translation>
    </message>
    <message>
        <source>Retenção Principal</source>
        <translation>Retención Principal</translation>
    </message>
    <message>
        <source>Processo Principal</source>
        <translation>Proceso Principal</translation>
    </message>
    <message>
        <source>Retenção Adicional</source>
        <translation>Retención Adicional</translation>
    </message>
    <message>
        <source>Processo Adicional</source>
        <translation>Proceso Adicional</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Id Evento</source>
        <translation>Id Evento</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>CNPJ</source>
        <translation>CNPJ</translation>
    </message>
    <message>
        <source>Razão Social</source>
        <translation>Razón Social</translation>
    </message>
    <message>
        <source>CPRB</source>
        <translation>CPRB</translation>
    </message>
    <message>
        <source>Esp</source>
        <translation>Esp</translation>
    </message>
    <message>
        <source>Série</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Emisión</translation>
    </message>
    <message>
        <source>Categoria</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Base Cálculo</source>
        <translation>Base de Cálculo</translation>
    </message>
    <message>
        <source>Alíquota</source>
        <translation>Alícuota</translation>
    </message>
    <message>
        <source>Valor Retenção</source>
        <translation>Valor Retención</translation>
    </message>
    <message>
        <source>Retenção Sub.</source>
        <translation>Retención Sub.</translation>
    </message>
    <message>
        <source>Não Retidos</source>
        <translation>No Retenidos</translation>
    </message>
    <message>
        <source>Base 15 anos</source>
        <translation>Base 15 años</translation>
    </message>
    <message>
        <source>Alíq. 15 anos</source>
        <translation>Alíc. 15 años</translation>
    </message>
    <message>
        <source>Base 20 anos</source>
        <translation>Base 20 años</translation>
    </message>
    <message>
        <source>Alíq. 20 anos</source>
        <translation>Alíc. 20 años</translation>
    </message>
    <message>
        <source>Base 25 anos</source>
        <translation>Base 25 años</translation>
    </message>
    <message>
        <source>Alíq. 25 anos</source>
        <translation>Alíc. 25 años</translation>
    </message>
    <message>
        <source>Total Retenção</source>
        <translation>Total Retención</translation>
    </message>
    <message>
        <source>Detalhes</source>
        <translation>Detalles</translation>
    </message>
</context>
<context>
    <name>TObservadorProgresso</name>
    <message>
        <source>%1 %2 de %3 — %4</source>
        <translation>%1 %2 de %3 — %4</translation>
    </message>
    <message>
        <source>Aguardando %1 s</source>
        <translation>Esperando %1 s</translation>
    </message>
    <message>
        <source>Eventos enviados: %1</source>
        <translation>Eventos enviados: %1</translation>
    </message>
    <message>
        <source>Aceitos: %1</source>
        <translation>Aceptados: %1</translation>
    </message>
    <message>
        <source>Recusados: %1</source>
        <translation>Rechazados: %1</translation>
    </message>
    <message>
        <source>Em processamento: %1</source>
        <translation>En procesamiento: %1</translation>
    </message>
    <message>
        <source>Ver retornos</source>
        <translation>Ver respuestas</translation>
    </message>
</context>
<context>
    <name>TPaginaConferencia</name>
    <message>
        <source>Informado difere do apurado</source>
        <translation>Informado difiere de lo apurado</translation>
    </message>
    <message>
        <source>Receita sem total</source>
        <translation>Receita sin total</translation>
    </message>
    <message>
        <source>Calculado difere do informado</source>
        <translation>Calculado difiere de lo informado</translation>
    </message>
    <message>
        <source>Confere</source>
        <translation>Concuerda</translation>
    </message>
    <message>
        <source>Mês (fechamento R-9011)</source>
        <translation>Mes (cierre R-9011)</translation>
    </message>
    <message>
        <source>Mês (fechamento R-9015)</source>
        <translation>Mes (cierre R-9015)</translation>
    </message>
    <message>
        <source>não calculado</source>
        <translation>no calculado</translation>
    </message>
    <message>
        <source>Natureza</source>
        <translation>Naturaleza</translation>
    </message>
    <message>
        <source>Estabelecimento</source>
        <translation>Establecimiento</translation>
    </message>
    <message>
        <source>Apurado</source>
        <translation>Apurado</translation>
    </message>
    <message>
        <source>Informado</source>
        <translation>Informado</translation>
    </message>
    <message>
        <source>Calculado</source>
        <translation>Calculado</translation>
    </message>
    <message>
        <source>Diferença</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Conferência dos totais da Receita</source>
        <translation>Conciliación de los totales de la Receita</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>R-2000 - Contribuição previdenciária (R-9001, R-9011)</source>
        <translation>R-2000 - Contribución previsional (R-9001, R-9011)</translation>
    </message>
    <message>
        <source>R-4000 - Retenções na fonte (R-9005, R-9015)</source>
        <translation>R-4000 - Retenciones en la fuente (R-9005, R-9015)</translation>
    </message>
    <message>
        <source>Nenhum fechamento aceito: os totais do mês ainda não chegaram.</source>
        <translation>Ningún cierre aceptado: los totales del mes aún no llegaron.</translation>
    </message>
    <message numerus="yes">
        <source>Nenhum fechamento aceito; %n linha(s) não conferem.</source>
        <translation>
            <numerusform>Ningún cierre aceptado; %n línea(s) no concuerdan.</numerusform>
            <numerusform>Ningún cierre aceptado; %n línea(s) no concuerdan.</numerusform>
        </translation>
    </message>
    <message>
        <source>Totais conferem</source>
        <translation>Los totales concuerdan</translation>
    </message>
    <message numerus="yes">
        <source>Totais não conferem: %n linha(s) diferem dos totais da Receita. Confira antes da DCTFWeb.</source>
        <translation>
            <numerusform>Los totales no concuerdan: %n línea(s) difieren de los totales de la Receita. Revíselas antes de la DCTFWeb.</numerusform>
            <numerusform>Los totales no concuerdan: %n línea(s) difieren de los totales de la Receita. Revíselas antes de la DCTFWeb.</numerusform>
        </translation>
    </message>
    <message>
        <source>CR</source>
        <translation>CR</translation>
    </message>
    <message>
        <source>Série</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Eventos</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Use um arquivo .xlsx ou .xls para exportar a conferência.</source>
        <translation>Use un archivo .xlsx o .xls para exportar la conciliación.</translation>
    </message>
    <message>
        <source>Conferência exportada para %1.</source>
        <translation>Conciliación exportada a %1.</translation>
    </message>
    <message>
        <source>Conferência</source>
        <translation>Conciliación</translation>
    </message>
    <message>
        <source>Não há totais a conferir nesta apuração.</source>
        <translation>Esta apuración no tiene totales que conciliar.</translation>
    </message>
    <message>
        <source>Eventos da linha e seus retornos</source>
        <translation>Eventos de la línea y sus retornos</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Evento</source>
        <translation>Evento</translation>
    </message>
    <message>
        <source>Recibo</source>
        <translation>Recibo</translation>
    </message>
    <message>
        <source>Protocolo</source>
        <translation>Protocolo</translation>
    </message>
</context>
<context>
    <name>TPaginaDirf</name>
    <message>
        <source>R-4010 - Pagamentos/créditos a beneficiário pessoa física</source>
        <translation>R-4010 - Pagos/créditos a beneficiario persona física</translation>
    </message>
    <message>
        <source>Apurar Pagamentos/Créditos a Beneficiário Pessoa Física</source>
        <translation>Calcular Pagos/Créditos a Beneficiario Persona Física</translation>
    </message>
    <message>
        <source>Deseja apurar as informações dos Pagamentos/Créditos a Beneficiário Pessoa Física?</source>
        <translation>¿Desea calcular la información de los Pagos/Créditos a Beneficiario Persona Física?</translation>
    </message>
    <message>
        <source>Não foi Possível Apurar o R-4010 Pagamentos/Créditos a Beneficiário Pessoa Física.</source>
        <translation>No fue posible calcular el R-4010 Pagos/Créditos a Beneficiario Persona Física.</translation>
    </message>
    <message>
        <source>Deseja excluir as informações dos Pagamentos/Créditos a Beneficiário Pessoa Física?</source>
        <translation>¿Desea borrar la información de los Pagos/Créditos a Beneficiario Persona Física?</translation>
    </message>
    <message>
        <source>R-4020 - Pagamentos/créditos a beneficiário pessoa jurídica</source>
        <translation>R-4020 - Pagos/créditos a beneficiario persona jurídica</translation>
    </message>
    <message>
        <source>Apurar Pagamentos/Créditos a Beneficiário Pessoa Jurídica</source>
        <translation>Calcular Pagos/Créditos a Beneficiario Persona Jurídica</translation>
    </message>
    <message>
        <source>Deseja apurar as informações dos Pagamentos/Créditos a Beneficiário Pessoa Jurídica?</source>
        <translation>¿Desea calcular la información de los Pagos/Créditos a Beneficiario Persona Jurídica?</translation>
    </message>
    <message>
        <source>Não foi Possível Apurar o R-4020 Pagamentos/Créditos a Beneficiário Pessoa Jurídica.</source>
        <translation>No fue posible calcular el R-4020 Pagos/Créditos a Beneficiario Persona Jurídica.</translation>
    </message>
    <message>
        <source>Deseja excluir as informações dos Pagamentos/Créditos a Beneficiário Pessoa Jurídica?</source>
        <translation>¿Desea borrar la información de los Pagos/Créditos a Beneficiario Persona Jurídica?</translation>
    </message>
    <message>
        <source>Apurar R-4020 Pagamentos/Créditos a Beneficiário Pessoa Jurídica</source>
        <translation>Calcular R-4020 Pagos/Créditos a Beneficiario Persona Jurídica</translation>
    </message>
    <message>
        <source>Apurar</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Imposto</source>
        <translation>Impuesto</translation>
    </message>
    <message>
        <source>Emp.</source>
        <translation>Emp.</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Fornecedor</source>
        <translation>Proveedor</translation>
    </message>
    <message>
        <source>CPF</source>
        <translation>CPF</translation>
    </message>
    <message>
        <source>CNPJ</source>
        <translation>CNPJ</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Natureza Rendimento</source>
        <translation>Naturaleza del Rendimiento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Rendimento</source>
        <translation>Rendimiento</translation>
    </message>
    <message>
        <source>Rendimento Bruto</source>
        <translation>Rendimiento Bruto</translation>
    </message>
    <message>
        <source>Rendimento Tributável</source>
        <translation>Rendimiento Imponible</translation>
    </message>
    <message>
        <source>Valor IR</source>
        <translation>Valor IR</translation>
    </message>
    <message>
        <source>Valor Bruto</source>
        <translation>Valor Bruto</translation>
    </message>
    <message>
        <source>Base IR</source>
        <translation>Base IR</translation>
    </message>
    <message>
        <source>Base Agregado</source>
        <translation>Base Agregado</translation>
    </message>
    <message>
        <source>Valor Agregado</source>
        <translation>Valor Agregado</translation>
    </message>
    <message>
        <source>Base CSLL</source>
        <translation>Base CSLL</translation>
    </message>
    <message>
        <source>Valor CSLL</source>
        <translation>Valor CSLL</translation>
    </message>
    <message>
        <source>Base Cofins</source>
        <translation>Base Cofins</translation>
    </message>
    <message>
        <source>Valor Cofins</source>
        <translation>Valor Cofins</translation>
    </message>
    <message>
        <source>Base PIS/PASEP</source>
        <translation>Base PIS/PASEP</translation>
    </message>
    <message>
        <source>Valor PIS/PASEP</source>
        <translation>Valor PIS/PASEP</translation>
    </message>
    <message>
        <source>Informações Pagamento</source>
        <translation>Información del Pago</translation>
    </message>
    <message>
        <source>Informações de Pagamento</source>
        <translation>Información del Pago</translation>
    </message>
    <message>
        <source>Data Escr. Contábil</source>
        <translation>Fecha Asiento Contable</translation>
    </message>
    <message>
        <source>Observações</source>
        <translation>Observaciones</translation>
    </message>
    <message>
        <source>Segue abaixo o erro retornado.</source>
        <translation>A continuación el error devuelto.</translation>
    </message>
    <message>
        <source>Código Natureza Rendimento %1 inválido ou não cadastrado.</source>
        <translation>Código Naturaleza del Rendimiento %1 inválido o no registrado.</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Escrituração Contábil deverá ser uma data igual ou anterior ao Período da Apuração!</source>
        <translation>¡Atención! El campo Fecha Asiento Contable debe ser una fecha igual o anterior al período de la apuración!</translation>
    </message>
    <message>
        <source>Apurar Reinf</source>
        <translation>Calcular Reinf</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.</source>
        <translation>¡ATENCIÓN! Este evento ya fue autorizado por la Receita.</translation>
    </message>
    <message>
        <source>O sistema enviará à Receita a exclusão dos pagamentos já autorizados.</source>
        <translation>El sistema enviará a la Receita la exclusión de los pagos ya autorizados.</translation>
    </message>
    <message>
        <source>Deseja continuar?</source>
        <translation>¿Desea continuar?</translation>
    </message>
    <message>
        <source>Reabrir Reinf</source>
        <translation>Reabrir Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel reabrir o Reinf na Receita.</source>
        <translation>No fue posible reabrir el Reinf en la Receita.</translation>
    </message>
    <message>
        <source> R-4040 - Pagamentos/créditos a beneficiários não identificados</source>
        <translation> R-4040 - Pagos/créditos a beneficiarios no identificados</translation>
    </message>
    <message>
        <source>R-4080 - Retenção no recebimento</source>
        <translation>R-4080 - Retención en el cobro</translation>
    </message>
    <message>
        <source>Incluir</source>
        <translation>Incluir</translation>
    </message>
    <message>
        <source>Inclui Item</source>
        <translation>Incluye Ítem</translation>
    </message>
    <message>
        <source>Exclui Item</source>
        <translation>Borra Ítem</translation>
    </message>
    <message>
        <source>Retenção</source>
        <translation>Retención</translation>
    </message>
    <message>
        <source>Data Fato Gerador</source>
        <translation>Fecha Hecho Generador</translation>
    </message>
    <message>
        <source>Descrição Pagamento</source>
        <translation>Descripción del Pago</translation>
    </message>
    <message>
        <source>Valor Líquido</source>
        <translation>Valor Líquido</translation>
    </message>
    <message>
        <source>Valor Base IR</source>
        <translation>Valor Base IR</translation>
    </message>
    <message>
        <source>Código Fonte Pagadora</source>
        <translation>Código Fuente Pagadora</translation>
    </message>
    <message>
        <source>Data Recebimento</source>
        <translation>Fecha de Cobro</translation>
    </message>
    <message>
        <source>Observação</source>
        <translation>Observación</translation>
    </message>
    <message>
        <source>Informação de Pagamento</source>
        <translation>Información del Pago</translation>
    </message>
    <message>
        <source>O evento deste registro está em processamento na Receita: consulte-o antes de excluí-lo.</source>
        <translation>El evento de este registro está en procesamiento en la Receita: consúltelo antes de borrarlo.</translation>
    </message>
    <message>
        <source>O sistema enviará à Receita a exclusão do evento deste registro.</source>
        <translation>El sistema enviará a la Receita la exclusión del evento de este registro.</translation>
    </message>
    <message>
        <source>Excluir</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Responsável</source>
        <translation>Responsable</translation>
    </message>
    <message>
        <source>Pesquisar o responsável</source>
        <translation>Buscar el responsable</translation>
    </message>
    <message>
        <source>Não foi informado o Responsável pela apuração DIRF! Favor proceder com a parametrização para continuar o processo de apuração!</source>
        <translation>¡No se informó el Responsable de la apuración DIRF! ¡Configúrelo para continuar el proceso de apuración!</translation>
    </message>
    <message>
        <source>Natureza não permitida para o Imposto %1!</source>
        <translation>¡Naturaleza no permitida para el Impuesto %1!</translation>
    </message>
    <message>
        <source>Atenção! Código Natureza Rendimento %1 inválido ou não cadastrado.</source>
        <translation>¡Atención! Código Naturaleza del Rendimiento %1 inválido o no registrado.</translation>
    </message>
    <message>
        <source>Atenção! A Natureza informada para este evento não pertente ao Grupo 19 - Pagamento a Beneficiário não Identificado – Retenção no recebimento!</source>
        <translation>¡Atención! La naturaleza informada para este evento no pertenece al Grupo 19 - Pago a Beneficiario no Identificado – Retención en el cobro!</translation>
    </message>
    <message>
        <source>Atenção! A Natureza informada para este evento não pertente ao Grupo 20 - Rendimentos a Pessoa Jurídica – Retenção no recebimento!</source>
        <translation>¡Atención! La naturaleza informada para este evento no pertenece al Grupo 20 - Rendimientos a Persona Jurídica – Retención en el cobro!</translation>
    </message>
    <message>
        <source>Atenção! O Responsável %1 inválido ou não cadastrado.</source>
        <translation>¡Atención! El Responsable %1 es inválido o no está registrado.</translation>
    </message>
    <message>
        <source>Atenção! O Responsável %1 Não está ativo.</source>
        <translation>¡Atención! El Responsable %1 no está activo.</translation>
    </message>
    <message>
        <source>Atenção! O Responsável %1 Não é do tipo %2.</source>
        <translation>¡Atención! El Responsable %1 no es del tipo %2.</translation>
    </message>
    <message>
        <source>Pessoa Física</source>
        <translation>Persona Física</translation>
    </message>
    <message>
        <source>Atenção! Fonte Pagadora %1 inválida ou não cadastrada.</source>
        <translation>¡Atención! Fuente Pagadora %1 inválida o no registrada.</translation>
    </message>
    <message>
        <source>Atenção! Fonte Pagadora %1 não é do tipo Pessoa Jurídica!</source>
        <translation>¡Atención! ¡La Fuente Pagadora %1 no es del tipo Persona Jurídica!</translation>
    </message>
    <message>
        <source>Atenção! Fonte Pagadora %1 Inativa!</source>
        <translation>¡Atención! ¡Fuente Pagadora %1 inactiva!</translation>
    </message>
    <message>
        <source>Atenção! Empresa %1 inválida ou não cadastrada.</source>
        <translation>¡Atención! Empresa %1 inválida o no registrada.</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Atenção! O Campo Empresa Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Empresa debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Natureza Rendimento Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Naturaleza del Rendimiento debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Fato Gerador Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Fecha Hecho Generador debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! A Data Fato Gerador deve estar compreendida no período de apuração.!</source>
        <translation>¡Atención! ¡La Fecha Hecho Generador debe estar dentro del período de apuración!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Líquido Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Valor Líquido debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Líquido Deve ser maior que zero!</source>
        <translation>¡Atención! ¡El campo Valor Líquido debe ser mayor que cero!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Base IR Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Valor Base IR debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Base IR Deve ser maior que zero!</source>
        <translation>¡Atención! ¡El campo Valor Base IR debe ser mayor que cero!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor IR Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Valor IR debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor IR Deve ser maior que zero!</source>
        <translation>¡Atención! ¡El campo Valor IR debe ser mayor que cero!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Descrição Pagamento Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Descripción del Pago debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Escrituração Contábil deve estar compreendida no Período da Apuração!</source>
        <translation>¡Atención! ¡El campo Fecha Asiento Contable debe estar dentro del período de apuración!</translation>
    </message>
    <message>
        <source>Fonte Pagadora</source>
        <translation>Fuente Pagadora</translation>
    </message>
    <message>
        <source>Atenção! O Campo Fonte Pagadora Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Fuente Pagadora debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Recebimento Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Fecha de Cobro debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! A Data do Recebimento deve estar compreendida no período de apuração.!</source>
        <translation>¡Atención! ¡La Fecha de Cobro debe estar dentro del período de apuración!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Bruto Deve ser informado!</source>
        <translation>¡Atención! ¡El campo Valor Bruto debe informarse!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Bruto Deve ser maior que zero!</source>
        <translation>¡Atención! ¡El campo Valor Bruto debe ser mayor que cero!</translation>
    </message>
    <message numerus="yes">
        <source>ATENÇÃO! %n linha(s) têm data de escrituração ou observação digitadas; confira-as depois da nova apuração.</source>
        <translation>
            <numerusform>¡ATENCIÓN! %n línea(s) tienen fecha de contabilización u observación escritas; revíselas después del nuevo cálculo.</numerusform>
            <numerusform>¡ATENCIÓN! %n línea(s) tienen fecha de contabilización u observación escritas; revíselas después del nuevo cálculo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Apuração concluída.<byte value="xd"/>Linhas mantidas, com o que foi digitado: %1<byte value="xd"/>Documentos incluídos: %2<byte value="xd"/>Linhas removidas (documento não existe mais): %3</source>
        <translation>Cálculo concluido.<byte value="xd"/>Filas mantenidas, con lo que se digitó: %1<byte value="xd"/>Documentos incluidos: %2<byte value="xd"/>Filas eliminadas (el documento ya no existe): %3</translation>
    </message>
</context>
<context>
    <name>TPaginaServicosTomados</name>
    <message>
        <source>Serviços Tomados</source>
        <translation>Servicios Tomados</translation>
    </message>
    <message>
        <source>R-2010 - Retenção Contribuição Previdenciária - Serviços Tomados</source>
        <translation>R-2010 - Retención Contribución Previsional - Servicios Tomados</translation>
    </message>
    <message>
        <source>Apurar</source>
        <translation>Calcular</translation>
    </message>
    <message>
        <source>erros de envio</source>
        <translation>errores de envío</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.<byte value="xd"/>Caso existam alterações nos serviços já autorizados, o sistema enviará a Receita uma instrução para excluir as informações dos Serviços Tomados.<byte value="xd"/>Após apurar será necessário Reenviar as novas informações a Receita<byte value="xd"/>Deseja continuar?</source>
        <translation>¡ATENCIÓN! Este evento ya fue autorizado anteriormente por la Receita.<byte value="xd"/>Si hay cambios en los servicios ya autorizados, el sistema enviará a la Receita una instrucción para excluir la información de los Servicios Tomados.<byte value="xd"/>Después de apurar será necesario reenviar la nueva información a la Receita<byte value="xd"/>¿Desea continuar?</translation>
    </message>
    <message>
        <source>Deseja apurar as informações dos Serviços Tomados?</source>
        <translation>¿Desea apurar la información de los Servicios Tomados?</translation>
    </message>
    <message>
        <source>Apurar Serviços Tomados</source>
        <translation>Apurar Servicios Tomados</translation>
    </message>
    <message>
        <source>Reabrir Reinf</source>
        <translation>Reabrir Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel reabrir o Reinf na Receita.<byte value="xd"/>Segue abaixo o erro retornado.<byte value="xd"/></source>
        <translation>No fue posible reabrir el Reinf en la Receita.<byte value="xd"/>A continuación el error devuelto.<byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>TRelatorioConferencia</name>
    <message>
        <source>Natureza</source>
        <translation>Naturaleza</translation>
    </message>
    <message>
        <source>Estabelecimento</source>
        <translation>Establecimiento</translation>
    </message>
    <message>
        <source>Apurado</source>
        <translation>Apurado</translation>
    </message>
    <message>
        <source>Informado</source>
        <translation>Informado</translation>
    </message>
    <message>
        <source>Calculado</source>
        <translation>Calculado</translation>
    </message>
    <message>
        <source>Diferença</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Situación</translation>
    </message>
    <message>
        <source>Apuração Reinf - Conferência dos Totais da Receita</source>
        <translation>Apuración Reinf - Conciliación de los Totales de la Receita</translation>
    </message>
</context>
<context>
    <name>TRelatorioProtocolos</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Identificador</source>
        <translation>Identificador</translation>
    </message>
    <message>
        <source>Número Protocolo</source>
        <translation>Número de Protocolo</translation>
    </message>
    <message>
        <source>Data Transmissão</source>
        <translation>Fecha Transmisión</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Evento:</source>
        <translation>Evento:</translation>
    </message>
    <message>
        <source>Apuração Reinf - Protocolos de Autorização</source>
        <translation>Apuración Reinf - Protocolos de Autorización</translation>
    </message>
    <message>
        <source>Impressão de Protocolos</source>
        <translation>Impresión de Protocolos</translation>
    </message>
</context>
<context>
    <name>U_Orvix</name>
    <message>
        <source>Exportar dados do grid</source>
        <translation>Exportar datos de la grilla</translation>
    </message>
    <message>
        <source>Arquivo já existe. Deseja substituí-lo?</source>
        <translation>El archivo ya existe. ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Extensão de arquivo não suportada!</source>
        <translation>¡Extensión de archivo no soportada!</translation>
    </message>
    <message>
        <source>Exportação do grid concluída.</source>
        <translation>Exportación de la grilla concluida.</translation>
    </message>
    <message>
        <source>Gravando %1...</source>
        <translation>Grabando %1...</translation>
    </message>
</context>
</TS>
