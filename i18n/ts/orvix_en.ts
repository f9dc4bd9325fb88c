<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>CellDelegate</name>
    <message>
        <source>Data inválida em &quot;%1&quot;: &quot;%2&quot;. Digite a data como dd/mm/aaaa.</source>
        <translation>Invalid date in &quot;%1&quot;: &quot;%2&quot;. Type the date as dd/mm/yyyy.</translation>
    </message>
</context>
<context>
    <name>DBDateEdit</name>
    <message>
        <source>Hoje</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Limpar</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Calendário</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>dd/mm/aaaa</source>
        <translation>dd/mm/yyyy</translation>
    </message>
</context>
<context>
    <name>DBEdit</name>
    <message>
        <source>Valor de entrada inválido.</source>
        <translation>Invalid input value.</translation>
    </message>
</context>
<context>
    <name>DBMonthEdit</name>
    <message>
        <source>Hoje</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Limpar</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>EstadoEvento</name>
    <message>
        <source>Aceito</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>Em processamento</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>Não enviado</source>
        <translation>Not sent</translation>
    </message>
    <message>
        <source>Com erro</source>
        <translation>With errors</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Confirmação</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Advertência</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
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
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Cancelando: a operação para depois do evento atual...</source>
        <translation>Cancelling: the operation stops after the current event...</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>ProgressiveOpen</name>
    <message>
        <source>Só %1 linhas puderam ser lidas; abra a página novamente para ler as demais.
%2</source>
        <translation>Only %1 rows could be read; open the page again to read the others.
%2</translation>
    </message>
</context>
<context>
    <name>ReadBehindProgress</name>
    <message>
        <source>Lendo os dados...</source>
        <translation>Reading the data...</translation>
    </message>
</context>
<context>
    <name>Rural</name>
    <message>
        <source>Náo foi informada uma empresa válida!</source>
        <translation>No valid company was given!</translation>
    </message>
    <message>
        <source>Não foi encontrada a empresa informada!</source>
        <translation>The company given was not found!</translation>
    </message>
    <message>
        <source>Adicionar</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Alterar</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Remover</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Produção Produtor Rural PJ / Agroindustria</source>
        <translation>Rural Producer (Company) / Agroindustry Production</translation>
    </message>
    <message>
        <source>R-2050 - Comercialização da Produção por Produtor Rural PJ/Agroindústria</source>
        <translation>R-2050 - Commercialization of Production by Rural Producer (Company)/Agroindustry</translation>
    </message>
    <message>
        <source>Comercialização da Produção</source>
        <translation>Commercialization of Production</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento está autorizado na Receita.<byte value="xd"/>Para alterar os dados é necessário enviar à Receita uma instrução para excluir as informações da Comrecialização da Produção.<byte value="xd"/>Deseja que o sistema envie a Receita a instrução de exclusão para continuar com a alteração?</source>
        <translation>ATTENTION! This event is authorized at the Receita.<byte value="xd"/>To change the data an instruction to delete the Commercialization of Production information must be sent to the Receita.<byte value="xd"/>Do you want the system to send the deletion instruction to the Receita to go on with the change?</translation>
    </message>
    <message>
        <source>Excluir R-2050 Reinf</source>
        <translation>Delete R-2050 Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel excluir o evento R-2050 na Receita.<byte value="xd"/>Segue abaixo o erro retornado.<byte value="xd"/></source>
        <translation>The R-2050 event could not be deleted at the Receita.<byte value="xd"/>The error returned follows.<byte value="xd"/></translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Não foi informado o valor da contribuição previdenciária</source>
        <translation>The social security contribution was not given</translation>
    </message>
    <message>
        <source>Não foi informado o valor da contribuição GILRAT</source>
        <translation>The GILRAT contribution was not given</translation>
    </message>
    <message>
        <source>Não foi informado o valor da contribuição SENAR</source>
        <translation>The SENAR contribution was not given</translation>
    </message>
    <message>
        <source>Não foi informada a empresa que comercializou a produção!</source>
        <translation>The company that sold the production was not given!</translation>
    </message>
    <message>
        <source>Apurar Produção Rural</source>
        <translation>Assess Rural Production</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.<byte value="xd"/>O sistema enviará a Receita uma instrução para excluir as informações da Produção Rural já enviadas.<byte value="xd"/>Após apurar será necessário Reenviar as novas informações a Receita<byte value="xd"/>Deseja continuar?</source>
        <translation>ATTENTION! This event was already authorized by the Receita.<byte value="xd"/>The system will send the Receita an instruction to delete the Rural Production information already sent.<byte value="xd"/>After the assessment the new information must be sent to the Receita again<byte value="xd"/>Do you want to continue?</translation>
    </message>
    <message>
        <source>Deseja apurar as informações da Produção Rural?</source>
        <translation>Do you want to assess the Rural Production information?</translation>
    </message>
    <message>
        <source>Deseja excluir as informações da Produção Rural?</source>
        <translation>Do you want to delete the Rural Production information?</translation>
    </message>
    <message>
        <source>CPRB</source>
        <translation>CPRB</translation>
    </message>
    <message>
        <source>R-2060 - Contribuição Previdenciária sobre a Receita Bruta - CPRB</source>
        <translation>R-2060 - Social Security Contribution on Gross Revenue - CPRB</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento está autorizado na Receita.<byte value="xd"/>Para alterar os dados é necessário enviar à Receita uma instrução para excluir as informações do CPRB.<byte value="xd"/>Deseja que o sistema envie a Receita a instrução de exclusão para continuar com a alteração?</source>
        <translation>ATTENTION! This event is authorized at the Receita.<byte value="xd"/>To change the data an instruction to delete the CPRB information must be sent to the Receita.<byte value="xd"/>Do you want the system to send the deletion instruction to the Receita to go on with the change?</translation>
    </message>
    <message>
        <source>Excluir R-2060 Reinf</source>
        <translation>Delete R-2060 Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel excluir o evento R-2060 na Receita.<byte value="xd"/>Segue abaixo o erro retornado.<byte value="xd"/></source>
        <translation>The R-2060 event could not be deleted at the Receita.<byte value="xd"/>The error returned follows.<byte value="xd"/></translation>
    </message>
    <message>
        <source>Valor Receita da Atividade</source>
        <translation>Activity Revenue</translation>
    </message>
    <message>
        <source>Não foi informado tipo de inscrição do estabelecimento</source>
        <translation>The establishment&apos;s registration type was not given</translation>
    </message>
    <message>
        <source>Não foi informada a empresa que auferiu a receita bruta!</source>
        <translation>The company that earned the gross revenue was not given!</translation>
    </message>
    <message>
        <source>Contribuições</source>
        <translation>Contributions</translation>
    </message>
    <message>
        <source>Previdenciária</source>
        <translation>Social Security</translation>
    </message>
    <message>
        <source>Previdenciária GILRAT</source>
        <translation>Social Security GILRAT</translation>
    </message>
    <message>
        <source>Previdenciária SENAR</source>
        <translation>Social Security SENAR</translation>
    </message>
    <message>
        <source>Tipos de Comercialização</source>
        <translation>Commercialization Types</translation>
    </message>
    <message>
        <source>Não é permitido alterar registros que já foram enviados a Receita</source>
        <translation>Records already sent to the Receita may not be changed</translation>
    </message>
    <message>
        <source>Não foi informado o indicativo de comercialização</source>
        <translation>The commercialization indicator was not given</translation>
    </message>
    <message>
        <source>Não foi informado o valor da receita bruta</source>
        <translation>The gross revenue was not given</translation>
    </message>
    <message>
        <source>R-2050 - Informações do Estabelecimento</source>
        <translation>R-2050 - Establishment Information</translation>
    </message>
    <message>
        <source>Ind. de Comercialização</source>
        <translation>Commercialization Ind.</translation>
    </message>
    <message>
        <source>Valor Comercialização</source>
        <translation>Commercialization Amount</translation>
    </message>
    <message>
        <source>Processos Administrativos/Judiciais</source>
        <translation>Administrative/Judicial Processes</translation>
    </message>
    <message>
        <source>Não é foi informado o indicativo de suspensão</source>
        <translation>The suspension indicator was not given</translation>
    </message>
    <message>
        <source>Deve ser informado valor em ao menos um dos campos de valores suspensos</source>
        <translation>At least one of the suspended amounts must be given</translation>
    </message>
    <message>
        <source>R-2050 - Tipo de Comercialização</source>
        <translation>R-2050 - Commercialization Type</translation>
    </message>
    <message>
        <source>Tipo Inscrição</source>
        <translation>Registration Type</translation>
    </message>
    <message>
        <source>Tipos de Atividade Economica</source>
        <translation>Economic Activity Types</translation>
    </message>
    <message>
        <source>Não foi informado o código de atividade economica</source>
        <translation>The economic activity code was not given</translation>
    </message>
    <message>
        <source>Não foi informado o valor da receita da atividade</source>
        <translation>The activity revenue was not given</translation>
    </message>
    <message>
        <source>Não foi informado o valor da CPRB</source>
        <translation>The CPRB amount was not given</translation>
    </message>
    <message>
        <source>R-2060 - Informações do Estabelecimento</source>
        <translation>R-2060 - Establishment Information</translation>
    </message>
    <message>
        <source>Ajustes da Contribuição</source>
        <translation>Contribution Adjustments</translation>
    </message>
    <message>
        <source>CPRB - Atividades</source>
        <translation>CPRB - Activities</translation>
    </message>
    <message>
        <source>Atividade Economica</source>
        <translation>Economic Activity</translation>
    </message>
    <message>
        <source>Valor CPRB</source>
        <translation>CPRB Amount</translation>
    </message>
    <message>
        <source>Processos de Suspensão da CPRB</source>
        <translation>CPRB Suspension Processes</translation>
    </message>
    <message>
        <source>Não foi informado ajuste de suspensão</source>
        <translation>The adjustment was not given</translation>
    </message>
    <message>
        <source>Não foi informado o tipo de ajuste de suspensão</source>
        <translation>The adjustment type was not given</translation>
    </message>
    <message>
        <source>Não foi informado o valor do ajuste de suspensão</source>
        <translation>The adjustment amount was not given</translation>
    </message>
    <message>
        <source>Não foi informado a descrição resumida do ajuste de suspensão</source>
        <translation>The adjustment&apos;s short description was not given</translation>
    </message>
    <message>
        <source>Deve ser informado valor da contribuição suspensa</source>
        <translation>The suspended contribution must be given</translation>
    </message>
    <message>
        <source>R-2060 - Atividade Economica</source>
        <translation>R-2060 - Economic Activity</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinf</name>
    <message>
        <source>Apuração REINF</source>
        <translation>REINF assessment</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Competência</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Ambiente</source>
        <translation>Environment</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Data Fechamento</source>
        <translation>Closing Date</translation>
    </message>
    <message>
        <source>Usuário Fechamento</source>
        <translation>Closed By</translation>
    </message>
    <message>
        <source>Versão Reinf</source>
        <translation>Reinf Version</translation>
    </message>
    <message>
        <source>Apuração Reinf</source>
        <translation>Reinf Assessment</translation>
    </message>
    <message>
        <source>Não foi informado o período da apuração.</source>
        <translation>The assessment period was not given.</translation>
    </message>
    <message>
        <source>Já existe uma apuração cadastrada no período informado. Altere a competencia da apuração</source>
        <translation>An assessment already exists for the given period. Change the assessment period</translation>
    </message>
    <message>
        <source>Excluir Apuração</source>
        <translation>Delete Assessment</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinfDetalhes</name>
    <message>
        <source>R-1000 - Informações do Contribuinte</source>
        <translation>R-1000 - Taxpayer Information</translation>
    </message>
    <message>
        <source>R-1070 - Processos Administrativos/Judiciais</source>
        <translation>R-1070 - Administrative/Court Proceedings</translation>
    </message>
    <message>
        <source>R-1050 - Tabela de entidades ligadas</source>
        <translation>R-1050 - Related Entities Table</translation>
    </message>
    <message>
        <source>R-2020 - Serviços Prestados</source>
        <translation>R-2020 - Services Provided</translation>
    </message>
    <message>
        <source>R-2030 - Recebidos por Associação Desportiva</source>
        <translation>R-2030 - Received by Sports Association</translation>
    </message>
    <message>
        <source>R-2010 - Serviços Tomados</source>
        <translation>R-2010 - Services Taken</translation>
    </message>
    <message>
        <source>R-2040 - Repassados p Associação Desportiva</source>
        <translation>R-2040 - Passed to Sports Association</translation>
    </message>
    <message>
        <source>R-2050 - Produção Produtor Rural PJ / Agroindustria</source>
        <translation>R-2050 - Rural Producer (Company) / Agroindustry Production</translation>
    </message>
    <message>
        <source>R-2055 - Aquisição de Produção Rural</source>
        <translation>R-2055 - Rural Production Purchase</translation>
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
        <translation>R-2099 - Closing</translation>
    </message>
    <message>
        <source>R-4010 - Pagamentos/créditos a beneficiário PF</source>
        <translation>R-4010 - Payments/credits to individuals</translation>
    </message>
    <message>
        <source>R-4020 - Pagamentos/créditos a beneficiário PJ</source>
        <translation>R-4020 - Payments/credits to companies</translation>
    </message>
    <message>
        <source>R-4040 - Pagamentos/créditos a beneficiários não identificados</source>
        <translation>R-4040 - Payments/credits to unidentified beneficiaries</translation>
    </message>
    <message>
        <source>R-4080 - Retenção no recebimento</source>
        <translation>R-4080 - Withholding on receipt</translation>
    </message>
    <message>
        <source>R-4099 - Fechamento/ Reabertura</source>
        <translation>R-4099 - Closing/ Reopening</translation>
    </message>
    <message>
        <source>Produção</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>Homologação</source>
        <translation>Testing</translation>
    </message>
    <message>
        <source>0 - Empresa Não obrigada à ECD</source>
        <translation>0 - Company not required to file ECD</translation>
    </message>
    <message>
        <source>1 - Empresa obrigada à ECD</source>
        <translation>1 - Company required to file ECD</translation>
    </message>
    <message>
        <source>0 - Não aplicável</source>
        <translation>0 - Not applicable</translation>
    </message>
    <message>
        <source>1 - Empresa enquadrada nos termos da Lei 12.546/2011 e alterações</source>
        <translation>1 - Company within Law 12.546/2011 and amendments</translation>
    </message>
    <message>
        <source>0 - Sem acordo</source>
        <translation>0 - No agreement</translation>
    </message>
    <message>
        <source>1 - Com acordo</source>
        <translation>1 - With agreement</translation>
    </message>
    <message>
        <source>0 - Situação Normal</source>
        <translation>0 - Normal</translation>
    </message>
    <message>
        <source>1 - Extinção</source>
        <translation>1 - Dissolution</translation>
    </message>
    <message>
        <source>2 - Fusão</source>
        <translation>2 - Merger</translation>
    </message>
    <message>
        <source>3 - Cisão</source>
        <translation>3 - Spin-off</translation>
    </message>
    <message>
        <source>4 - Incorporação</source>
        <translation>4 - Acquisition</translation>
    </message>
    <message>
        <source>Apuração Reinf Detalhes</source>
        <translation>Reinf Assessment Details</translation>
    </message>
    <message>
        <source>Empresa Contribuinte</source>
        <translation>Taxpayer Company</translation>
    </message>
    <message>
        <source>Competência</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Versão</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Dados do Contribuinte</source>
        <translation>Taxpayer Data</translation>
    </message>
    <message>
        <source>Apuração</source>
        <translation>Assessment</translation>
    </message>
    <message>
        <source>Fechamento</source>
        <translation>Closing</translation>
    </message>
    <message>
        <source>Ambiente</source>
        <translation>Environment</translation>
    </message>
    <message>
        <source>Classificação Tributária</source>
        <translation>Tax Classification</translation>
    </message>
    <message>
        <source>Desoneração da Folha pela CPRB</source>
        <translation>Payroll Relief by CPRB</translation>
    </message>
    <message>
        <source>Acordo Intern. Isenção Multa</source>
        <translation>Intl. Fine Exemption Agreement</translation>
    </message>
    <message>
        <source>Obrigatoriedade ECD</source>
        <translation>ECD Obligation</translation>
    </message>
    <message>
        <source>Situação PJ</source>
        <translation>Company Status</translation>
    </message>
    <message>
        <source>Validade dos Dados do Contribuinte</source>
        <translation>Taxpayer Data Validity</translation>
    </message>
    <message>
        <source>Início</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Fim</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Contato</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>CPF</source>
        <translation>CPF</translation>
    </message>
    <message>
        <source>Telefone Fixo</source>
        <translation>Landline</translation>
    </message>
    <message>
        <source>Telefone Celular</source>
        <translation>Mobile Phone</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Apurar</source>
        <translation>Assess</translation>
    </message>
    <message>
        <source>Enviar Eventos</source>
        <translation>Send Events</translation>
    </message>
    <message>
        <source>&amp;Consultar</source>
        <translation>&amp;Query</translation>
    </message>
    <message>
        <source>A consulta só pode ser realizada na situação Em Processamento</source>
        <translation>The query can only be made while Processing</translation>
    </message>
    <message>
        <source>Protocolo Envio</source>
        <translation>Sending Receipt</translation>
    </message>
    <message>
        <source>Fechar Apuração</source>
        <translation>Close Assessment</translation>
    </message>
    <message>
        <source>Não Enviado</source>
        <translation>Not Sent</translation>
    </message>
    <message>
        <source>Autorizado</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>Processamento</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>Sem Informação</source>
        <translation>No Information</translation>
    </message>
    <message>
        <source>erros de envio</source>
        <translation>sending errors</translation>
    </message>
    <message>
        <source>consultar</source>
        <translation>query</translation>
    </message>
    <message>
        <source>Ultima Alteração</source>
        <translation>Last Change</translation>
    </message>
    <message>
        <source>Usuário:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Alterar dados na Receita</source>
        <translation>Update data at the Receita</translation>
    </message>
    <message>
        <source>Alterações nos dados do contribuinte deverão ser salvas para que sejam transmistidas posteriormente</source>
        <translation>Changes to the taxpayer data must be saved to be transmitted later</translation>
    </message>
    <message>
        <source>Salvar dados contribuinte</source>
        <translation>Save taxpayer data</translation>
    </message>
    <message>
        <source>ATENÇÃO!  Este processo atualizará as informações do contribuinte do Reinf na Receita. Deseja continuar?</source>
        <translation>WARNING!  This process will update the taxpayer&apos;s Reinf information at the Receita. Do you want to continue?</translation>
    </message>
    <message>
        <source>Os dados do contribuinte foram liberados para alteração. Altere-os, salve e clique novamente em &quot;Alterar dados na Receita&quot; para enviá-los; sem isso, eles seguem com o próximo envio da apuração.</source>
        <translation>The taxpayer data may now be changed. Change them, save and click &quot;Update data at the Receita&quot; again to send them; otherwise they go with the assessment&apos;s next send.</translation>
    </message>
    <message>
        <source>Dados do contribuinte atualizados na Receita.</source>
        <translation>Taxpayer data updated at the Receita.</translation>
    </message>
    <message>
        <source>A alteração dos dados do contribuinte está em processamento na Receita: consulte a apuração mais tarde.</source>
        <translation>The taxpayer data update is being processed at the Receita: consult the assessment later.</translation>
    </message>
    <message>
        <source>Impressão de Protocolos</source>
        <translation>Protocol Printing</translation>
    </message>
    <message>
        <source>Não foram encontradas informações para serem apresentadas</source>
        <translation>No information was found to be shown</translation>
    </message>
    <message>
        <source>Atenção!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <source>Ultima Apuração:</source>
        <translation>Last Assessment:</translation>
    </message>
    <message>
        <source>Ultimo Fechamento:</source>
        <translation>Last Closing:</translation>
    </message>
    <message>
        <source>Ultima Transmissão:</source>
        <translation>Last Transmission:</translation>
    </message>
    <message>
        <source>Reabrir</source>
        <translation>Reopen</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Apurar Reinf</source>
        <translation>Assess Reinf</translation>
    </message>
    <message>
        <source>Deseja apurar todas as informações do período?</source>
        <translation>Assess all the information of the period?</translation>
    </message>
    <message>
        <source>Apuração concluída: %1.</source>
        <translation>Assessment done: %1.</translation>
    </message>
    <message>
        <source>R-4010 e R-4020 não foram apurados: o responsável pelas informações da DIRF (bloco 4000) não foi informado.</source>
        <translation>R-4010 and R-4020 were not assessed: the person responsible for the DIRF information (block 4000) was not given.</translation>
    </message>
    <message>
        <source>Reabrir Apuração</source>
        <translation>Reopen Assessment</translation>
    </message>
    <message>
        <source>Reabrir Reinf</source>
        <translation>Reopen Reinf</translation>
    </message>
    <message>
        <source>ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo irá realizar a reabertura do Reinf na Receita</source>
        <translation>WARNING! This period&apos;s Reinf was already sent to the Receita; this will reopen it at the Receita</translation>
    </message>
    <message>
        <source>Deseja Continuar?</source>
        <translation>Continue?</translation>
    </message>
    <message>
        <source>Enviar Apuração</source>
        <translation>Send Assessment</translation>
    </message>
    <message>
        <source>Deseja enviar o Reinf para a Receita?</source>
        <translation>Send the Reinf to the Receita?</translation>
    </message>
    <message>
        <source>Consultar Fechamento</source>
        <translation>Query Closing</translation>
    </message>
    <message>
        <source>Não foi encontrado o número de protocolo do fechamento atual. Favor consultar o administrador do sistema.</source>
        <translation>The protocol number of the current closing was not found. Please contact the system administrator.</translation>
    </message>
    <message>
        <source>Apuração Reinf</source>
        <translation>Reinf Assessment</translation>
    </message>
    <message>
        <source>Não há eventos em processamento na Receita para consultar.</source>
        <translation>No events are being processed at the Receita; there is nothing to consult.</translation>
    </message>
    <message>
        <source>Indisponível no momento</source>
        <translation>Currently unavailable</translation>
    </message>
    <message>
        <source>Serviços Prestados</source>
        <translation>Services Provided</translation>
    </message>
    <message>
        <source>R-2020</source>
        <translation>R-2020</translation>
    </message>
    <message>
        <source>Recebido Associação Desportiva</source>
        <translation>Received by Sports Association</translation>
    </message>
    <message>
        <source>R-2030</source>
        <translation>R-2030</translation>
    </message>
    <message>
        <source>Repassado Associação Desportiva</source>
        <translation>Transferred to Sports Association</translation>
    </message>
    <message>
        <source>R-2040</source>
        <translation>R-2040</translation>
    </message>
    <message>
        <source>Espetáculos Desportivos</source>
        <translation>Sports Events</translation>
    </message>
    <message>
        <source>R-3010</source>
        <translation>R-3010</translation>
    </message>
    <message>
        <source>Sem informação</source>
        <translation>No information</translation>
    </message>
    <message>
        <source>Aceitos: %1</source>
        <translation>Accepted: %1</translation>
    </message>
    <message>
        <source>Em processamento: %1</source>
        <translation>Processing: %1</translation>
    </message>
    <message>
        <source>Não enviados: %1</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>Recibo: %1</source>
        <translation>Receipt: %1</translation>
    </message>
    <message>
        <source>Aberto</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Fechado</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Enviado</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Em Processamento</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>Obrigada a ECD</source>
        <translation>Required to keep the ECD</translation>
    </message>
    <message>
        <source>Desoneração da Folha</source>
        <translation>Payroll tax relief</translation>
    </message>
    <message>
        <source>Acordo de Isenção de Multa</source>
        <translation>Fine exemption agreement</translation>
    </message>
    <message>
        <source>Situação da Pessoa Jurídica</source>
        <translation>Legal entity status</translation>
    </message>
    <message>
        <source>Validade Inicial</source>
        <translation>Valid from</translation>
    </message>
    <message>
        <source>Validade Final</source>
        <translation>Valid until</translation>
    </message>
    <message>
        <source>CPF do Contato</source>
        <translation>Contact CPF</translation>
    </message>
    <message>
        <source>Responsável DIRF (bloco 4000)</source>
        <translation>DIRF officer (block 4000)</translation>
    </message>
    <message>
        <source>Apurada</source>
        <translation>Assessed</translation>
    </message>
    <message>
        <source>Fechada</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Enviada</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Dados do contribuinte liberados</source>
        <translation>Contributor data unlocked</translation>
    </message>
    <message>
        <source>A apuração foi excluída por outro usuário.</source>
        <translation>The assessment was deleted by another user.</translation>
    </message>
    <message>
        <source>Situação: %1</source>
        <translation>Status: %1</translation>
    </message>
    <message>
        <source>%1: desfeito</source>
        <translation>%1: undone</translation>
    </message>
    <message>
        <source>%1 por %2 em %3</source>
        <translation>%1 by %2 on %3</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; passou a &quot;%3&quot;</source>
        <translation>%1: &quot;%2&quot; became &quot;%3&quot;</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot;</source>
        <translation>%1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>A apuração foi alterada em outra estação depois de aberta nesta tela; nada foi gravado.</source>
        <translation>The assessment was changed on another workstation after this screen opened it; nothing was saved.</translation>
    </message>
    <message>
        <source>Valores digitados e não gravados:</source>
        <translation>Values typed and not saved:</translation>
    </message>
    <message>
        <source>A tela mostra agora os dados gravados.</source>
        <translation>The screen now shows the saved data.</translation>
    </message>
    <message>
        <source>%1 não foi apurado: há eventos autorizados pela Receita; use o Apurar da página do evento, que os exclui antes.</source>
        <translation>%1 was not assessed: there are events accepted by the Receita; use Assess on the event&apos;s page, which withdraws them first.</translation>
    </message>
    <message>
        <source>%1 não foi apurado: há linhas completadas à mão; use o Apurar da página do evento.</source>
        <translation>%1 was not assessed: some rows were completed by hand; use Assess on the event&apos;s page.</translation>
    </message>
    <message>
        <source>Nenhum evento foi apurado.</source>
        <translation>No event was assessed.</translation>
    </message>
    <message>
        <source>Conferência</source>
        <translation>Reconciliation</translation>
    </message>
    <message>
        <source>Conferência dos totais indisponível: %1</source>
        <translation>Totals reconciliation unavailable: %1</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinfDetalhesR4040</name>
    <message>
        <source>Detalhes Pagamentos/Créditos a Beneficiário não Identificados</source>
        <translation>Payments/Credits to Unidentified Beneficiaries Details</translation>
    </message>
</context>
<context>
    <name>TF_ApuracaoReinfDetalhesR4080</name>
    <message>
        <source>Detalhes Retenção no Recebimento</source>
        <translation>Withholding on Receipt Details</translation>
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
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>Gravar e inserir um registro</source>
        <translation>Save and insert a record</translation>
    </message>
    <message>
        <source>&amp;Grava</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Gravar e fechar a tela</source>
        <translation>Save and close the screen</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Adds</translation>
    </message>
    <message>
        <source>&amp;Modifica</source>
        <translation>&amp;Modify</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Deseja excluir registro?</source>
        <translation>Do you delete record?</translation>
    </message>
    <message>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Do you save record?</translation>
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
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>Cria um novo registro</source>
        <translation>Creates a new record</translation>
    </message>
    <message>
        <source>&amp;Altera</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Altera o registro corrente</source>
        <translation>Edits the current record</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Exclui o registro corrente</source>
        <translation>Deletes the current record</translation>
    </message>
    <message>
        <source>&amp;Localiza</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <source>&amp;Pesquisa</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Filtro</source>
        <translation>&amp;Filter</translation>
    </message>
    <message>
        <source>Filtra os dados</source>
        <translation>Filters the data</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprime relatório de conferência</source>
        <translation>Prints a checking report</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>Listagem </source>
        <translation>Report</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TF_FiltroGlobal2</name>
    <message>
        <source>Data Inválida!
<byte value="xd"/>Formato válido : DD/MM/AAAA</source>
        <translation>Invalid date!
<byte value="xd"/>Valid format : DD/MM/YYYY</translation>
    </message>
    <message>
        <source>Filtro</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Critério de Seleção</source>
        <translation>Selection Criteria</translation>
    </message>
    <message>
        <source>E/OU</source>
        <translation>AND/OR</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Operador</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Erro no Critério de Seleção!</source>
        <translation>Error in the selection criteria!</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <source>&amp;Tabela</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Lowe&amp;r case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Identical</translation>
    </message>
    <message>
        <source>Nenhum registro encontrado para &quot;%1&quot;.</source>
        <translation>No record found for &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paging</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>TF_ReinfRetorno</name>
    <message>
        <source>Arquivo do tipo XML</source>
        <translation>XML file</translation>
    </message>
    <message>
        <source>Mensagens de Retorno do Evento %1</source>
        <translation>Return Messages of Event %1</translation>
    </message>
    <message>
        <source>Mensagens de Retorno</source>
        <translation>Return Messages</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>XML Envio</source>
        <translation>Sent XML</translation>
    </message>
    <message>
        <source>XML Retorno</source>
        <translation>Returned XML</translation>
    </message>
    <message>
        <source>XML Envio Reinf</source>
        <translation>Reinf sent XML</translation>
    </message>
    <message>
        <source>XML Retorno Reinf</source>
        <translation>Reinf returned XML</translation>
    </message>
    <message>
        <source>Salvar</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Visualizar</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Salvar XML Envio Reinf</source>
        <translation>Save Reinf sent XML</translation>
    </message>
    <message>
        <source>Salvar XML Retorno Reinf</source>
        <translation>Save Reinf returned XML</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo temporário: %1</source>
        <translation>Could not write the temporary file: %1</translation>
    </message>
    <message>
        <source>Não foi possível ler o arquivo %1: %2</source>
        <translation>Could not read the file %1: %2</translation>
    </message>
    <message>
        <source>Visualizar XML</source>
        <translation>View XML</translation>
    </message>
    <message>
        <source>Este registro não tem XML de envio.</source>
        <translation>This row has no sent XML.</translation>
    </message>
    <message>
        <source>Este registro ainda não tem XML de retorno.</source>
        <translation>This row has no returned XML yet.</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>TGradeServicosTomados</name>
    <message>
        <source>Evento Reinf</source>
        <translation>Reinf Event</translation>
    </message>
    <message>
        <source>Prestador</source>
        <translation>Provider</translation>
    </message>
    <message>
        <source>Nota Fiscal</source>
        <translation>Invoice</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Retenção Principal</source>
        <translation>Main Withholding</translation>
    </message>
    <message>
        <source>Processo Principal</source>
        <translation>Main Proceeding</translation>
    </message>
    <message>
        <source>Retenção Adicional</source>
        <translation>Additional Withholding</translation>
    </message>
    <message>
        <source>Processo Adicional</source>
        <translation>Additional Proceeding</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Id Evento</source>
        <translation>Event Id</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>CNPJ</source>
        <translation>CNPJ</translation>
    </message>
    <message>
        <source>Razão Social</source>
        <translation>Company Name</translation>
    </message>
    <message>
        <source>CPRB</source>
        <translation>CPRB</translation>
    </message>
    <message>
        <source>Esp</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Série</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Emissão</source>
        <translation>Issued</translation>
    </message>
    <message>
        <source>Categoria</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Base Cálculo</source>
        <translation>Tax Base</translation>
    </message>
    <message>
        <source>Alíquota</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>Valor Retenção</source>
        <translation>Withheld</translation>
    </message>
    <message>
        <source>Retenção Sub.</source>
        <translation>Subcontr. Withh.</translation>
    </message>
    <message>
        <source>Não Retidos</source>
        <translation>Not Withheld</translation>
    </message>
    <message>
        <source>Base 15 anos</source>
        <translation>Base 15 years</translation>
    </message>
    <message>
        <source>Alíq. 15 anos</source>
        <translation>Rate 15 years</translation>
    </message>
    <message>
        <source>Base 20 anos</source>
        <translation>Base 20 years</translation>
    </message>
    <message>
        <source>Alíq. 20 anos</source>
        <translation>Rate 20 years</translation>
    </message>
    <message>
        <source>Base 25 anos</source>
        <translation>Base 25 years</translation>
    </message>
    <message>
        <source>Alíq. 25 anos</source>
        <translation>Rate 25 years</translation>
    </message>
    <message>
        <source>Total Retenção</source>
        <translation>Total Withheld</translation>
    </message>
    <message>
        <source>Detalhes</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>TObservadorProgresso</name>
    <message>
        <source>%1 %2 de %3 — %4</source>
        <translation>%1 %2 of %3 — %4</translation>
    </message>
    <message>
        <source>Aguardando %1 s</source>
        <translation>Waiting %1 s</translation>
    </message>
    <message>
        <source>Eventos enviados: %1</source>
        <translation>Events sent: %1</translation>
    </message>
    <message>
        <source>Aceitos: %1</source>
        <translation>Accepted: %1</translation>
    </message>
    <message>
        <source>Recusados: %1</source>
        <translation>Refused: %1</translation>
    </message>
    <message>
        <source>Em processamento: %1</source>
        <translation>Processing: %1</translation>
    </message>
    <message>
        <source>Ver retornos</source>
        <translation>View returns</translation>
    </message>
</context>
<context>
    <name>TPaginaConferencia</name>
    <message>
        <source>Informado difere do apurado</source>
        <translation>Informed differs from assessed</translation>
    </message>
    <message>
        <source>Receita sem total</source>
        <translation>No total from the Receita</translation>
    </message>
    <message>
        <source>Calculado difere do informado</source>
        <translation>Calculated differs from informed</translation>
    </message>
    <message>
        <source>Confere</source>
        <translation>Agrees</translation>
    </message>
    <message>
        <source>Mês (fechamento R-9011)</source>
        <translation>Month (R-9011 closing)</translation>
    </message>
    <message>
        <source>Mês (fechamento R-9015)</source>
        <translation>Month (R-9015 closing)</translation>
    </message>
    <message>
        <source>não calculado</source>
        <translation>not calculated</translation>
    </message>
    <message>
        <source>Natureza</source>
        <translation>Nature</translation>
    </message>
    <message>
        <source>Estabelecimento</source>
        <translation>Establishment</translation>
    </message>
    <message>
        <source>Apurado</source>
        <translation>Assessed</translation>
    </message>
    <message>
        <source>Informado</source>
        <translation>Informed</translation>
    </message>
    <message>
        <source>Calculado</source>
        <translation>Calculated</translation>
    </message>
    <message>
        <source>Diferença</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Conferência dos totais da Receita</source>
        <translation>Reconciliation of the Receita&apos;s totals</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>R-2000 - Contribuição previdenciária (R-9001, R-9011)</source>
        <translation>R-2000 - Social security contribution (R-9001, R-9011)</translation>
    </message>
    <message>
        <source>R-4000 - Retenções na fonte (R-9005, R-9015)</source>
        <translation>R-4000 - Withholding at source (R-9005, R-9015)</translation>
    </message>
    <message>
        <source>Nenhum fechamento aceito: os totais do mês ainda não chegaram.</source>
        <translation>No closing accepted: the month&apos;s totals have not arrived yet.</translation>
    </message>
    <message numerus="yes">
        <source>Nenhum fechamento aceito; %n linha(s) não conferem.</source>
        <translation>
            <numerusform>No closing accepted; %n line(s) do not agree.</numerusform>
            <numerusform>No closing accepted; %n line(s) do not agree.</numerusform>
        </translation>
    </message>
    <message>
        <source>Totais conferem</source>
        <translation>Totals agree</translation>
    </message>
    <message numerus="yes">
        <source>Totais não conferem: %n linha(s) diferem dos totais da Receita. Confira antes da DCTFWeb.</source>
        <translation>
            <numerusform>Totals disagree: %n line(s) differ from the Receita&apos;s totals. Check them before the DCTFWeb.</numerusform>
            <numerusform>Totals disagree: %n line(s) differ from the Receita&apos;s totals. Check them before the DCTFWeb.</numerusform>
        </translation>
    </message>
    <message>
        <source>CR</source>
        <translation>CR</translation>
    </message>
    <message>
        <source>Série</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Eventos</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>Use um arquivo .xlsx ou .xls para exportar a conferência.</source>
        <translation>Use an .xlsx or .xls file to export the reconciliation.</translation>
    </message>
    <message>
        <source>Conferência exportada para %1.</source>
        <translation>Reconciliation exported to %1.</translation>
    </message>
    <message>
        <source>Conferência</source>
        <translation>Reconciliation</translation>
    </message>
    <message>
        <source>Não há totais a conferir nesta apuração.</source>
        <translation>This assessment has no totals to reconcile.</translation>
    </message>
    <message>
        <source>Eventos da linha e seus retornos</source>
        <translation>Events of the line and their returns</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Evento</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Recibo</source>
        <translation>Receipt</translation>
    </message>
    <message>
        <source>Protocolo</source>
        <translation>Protocol</translation>
    </message>
</context>
<context>
    <name>TPaginaDirf</name>
    <message>
        <source>R-4010 - Pagamentos/créditos a beneficiário pessoa física</source>
        <translation>R-4010 - Payments/credits to individual beneficiaries</translation>
    </message>
    <message>
        <source>Apurar Pagamentos/Créditos a Beneficiário Pessoa Física</source>
        <translation>Assess Payments/Credits to Individual Beneficiaries</translation>
    </message>
    <message>
        <source>Deseja apurar as informações dos Pagamentos/Créditos a Beneficiário Pessoa Física?</source>
        <translation>Assess the payments/credits to individual beneficiaries?</translation>
    </message>
    <message>
        <source>Não foi Possível Apurar o R-4010 Pagamentos/Créditos a Beneficiário Pessoa Física.</source>
        <translation>Could not assess R-4010 Payments/Credits to Individual Beneficiaries.</translation>
    </message>
    <message>
        <source>Deseja excluir as informações dos Pagamentos/Créditos a Beneficiário Pessoa Física?</source>
        <translation>Delete the payments/credits to individual beneficiaries?</translation>
    </message>
    <message>
        <source>R-4020 - Pagamentos/créditos a beneficiário pessoa jurídica</source>
        <translation>R-4020 - Payments/credits to corporate beneficiaries</translation>
    </message>
    <message>
        <source>Apurar Pagamentos/Créditos a Beneficiário Pessoa Jurídica</source>
        <translation>Assess Payments/Credits to Corporate Beneficiaries</translation>
    </message>
    <message>
        <source>Deseja apurar as informações dos Pagamentos/Créditos a Beneficiário Pessoa Jurídica?</source>
        <translation>Assess the payments/credits to corporate beneficiaries?</translation>
    </message>
    <message>
        <source>Não foi Possível Apurar o R-4020 Pagamentos/Créditos a Beneficiário Pessoa Jurídica.</source>
        <translation>Could not assess R-4020 Payments/Credits to Corporate Beneficiaries.</translation>
    </message>
    <message>
        <source>Deseja excluir as informações dos Pagamentos/Créditos a Beneficiário Pessoa Jurídica?</source>
        <translation>Delete the payments/credits to corporate beneficiaries?</translation>
    </message>
    <message>
        <source>Apurar R-4020 Pagamentos/Créditos a Beneficiário Pessoa Jurídica</source>
        <translation>Assess R-4020 Payments/Credits to Corporate Beneficiaries</translation>
    </message>
    <message>
        <source>Apurar</source>
        <translation>Assess</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Imposto</source>
        <translation>Tax</translation>
    </message>
    <message>
        <source>Emp.</source>
        <translation>Co.</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Fornecedor</source>
        <translation>Supplier</translation>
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
        <translation>Name</translation>
    </message>
    <message>
        <source>Natureza Rendimento</source>
        <translation>Nature of Income</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Rendimento</source>
        <translation>Income</translation>
    </message>
    <message>
        <source>Rendimento Bruto</source>
        <translation>Gross Income</translation>
    </message>
    <message>
        <source>Rendimento Tributável</source>
        <translation>Taxable Income</translation>
    </message>
    <message>
        <source>Valor IR</source>
        <translation>Income Tax</translation>
    </message>
    <message>
        <source>Valor Bruto</source>
        <translation>Gross Amount</translation>
    </message>
    <message>
        <source>Base IR</source>
        <translation>Income Tax Base</translation>
    </message>
    <message>
        <source>Base Agregado</source>
        <translation>Aggregated Base</translation>
    </message>
    <message>
        <source>Valor Agregado</source>
        <translation>Aggregated Amount</translation>
    </message>
    <message>
        <source>Base CSLL</source>
        <translation>CSLL Base</translation>
    </message>
    <message>
        <source>Valor CSLL</source>
        <translation>CSLL Amount</translation>
    </message>
    <message>
        <source>Base Cofins</source>
        <translation>Cofins Base</translation>
    </message>
    <message>
        <source>Valor Cofins</source>
        <translation>Cofins Amount</translation>
    </message>
    <message>
        <source>Base PIS/PASEP</source>
        <translation>PIS/PASEP Base</translation>
    </message>
    <message>
        <source>Valor PIS/PASEP</source>
        <translation>PIS/PASEP Amount</translation>
    </message>
    <message>
        <source>Informações Pagamento</source>
        <translation>Payment Information</translation>
    </message>
    <message>
        <source>Informações de Pagamento</source>
        <translation>Payment Information</translation>
    </message>
    <message>
        <source>Data Escr. Contábil</source>
        <translation>Bookkeeping Date</translation>
    </message>
    <message>
        <source>Observações</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Segue abaixo o erro retornado.</source>
        <translation>The error returned follows.</translation>
    </message>
    <message>
        <source>Código Natureza Rendimento %1 inválido ou não cadastrado.</source>
        <translation>Nature of income code %1 is invalid or not registered.</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Escrituração Contábil deverá ser uma data igual ou anterior ao Período da Apuração!</source>
        <translation>Attention! The bookkeeping date must be on or before the assessment period!</translation>
    </message>
    <message>
        <source>Apurar Reinf</source>
        <translation>Assess Reinf</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.</source>
        <translation>ATTENTION! This event was already accepted by the Receita.</translation>
    </message>
    <message>
        <source>O sistema enviará à Receita a exclusão dos pagamentos já autorizados.</source>
        <translation>The system will send the Receita the exclusion of the payments already accepted.</translation>
    </message>
    <message>
        <source>Deseja continuar?</source>
        <translation>Continue?</translation>
    </message>
    <message>
        <source>Reabrir Reinf</source>
        <translation>Reopen Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel reabrir o Reinf na Receita.</source>
        <translation>Could not reopen the Reinf at the Receita.</translation>
    </message>
    <message>
        <source> R-4040 - Pagamentos/créditos a beneficiários não identificados</source>
        <translation> R-4040 - Payments/credits to unidentified beneficiaries</translation>
    </message>
    <message>
        <source>R-4080 - Retenção no recebimento</source>
        <translation>R-4080 - Withholding on receipt</translation>
    </message>
    <message>
        <source>Incluir</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Inclui Item</source>
        <translation>Adds an item</translation>
    </message>
    <message>
        <source>Exclui Item</source>
        <translation>Deletes the item</translation>
    </message>
    <message>
        <source>Retenção</source>
        <translation>Withholding</translation>
    </message>
    <message>
        <source>Data Fato Gerador</source>
        <translation>Taxable Event Date</translation>
    </message>
    <message>
        <source>Descrição Pagamento</source>
        <translation>Payment Description</translation>
    </message>
    <message>
        <source>Valor Líquido</source>
        <translation>Net Amount</translation>
    </message>
    <message>
        <source>Valor Base IR</source>
        <translation>Income Tax Base</translation>
    </message>
    <message>
        <source>Código Fonte Pagadora</source>
        <translation>Paying Source Code</translation>
    </message>
    <message>
        <source>Data Recebimento</source>
        <translation>Receipt Date</translation>
    </message>
    <message>
        <source>Observação</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Informação de Pagamento</source>
        <translation>Payment Information</translation>
    </message>
    <message>
        <source>O evento deste registro está em processamento na Receita: consulte-o antes de excluí-lo.</source>
        <translation>The event of this row is being processed by the Receita: consult it before deleting.</translation>
    </message>
    <message>
        <source>O sistema enviará à Receita a exclusão do evento deste registro.</source>
        <translation>The system will send the Receita the exclusion of this row&apos;s event.</translation>
    </message>
    <message>
        <source>Excluir</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Responsável</source>
        <translation>Responsible</translation>
    </message>
    <message>
        <source>Pesquisar o responsável</source>
        <translation>Look up the responsible person</translation>
    </message>
    <message>
        <source>Não foi informado o Responsável pela apuração DIRF! Favor proceder com a parametrização para continuar o processo de apuração!</source>
        <translation>The person responsible for the DIRF assessment was not given! Set it up to continue the assessment!</translation>
    </message>
    <message>
        <source>Natureza não permitida para o Imposto %1!</source>
        <translation>Nature not allowed for the tax %1!</translation>
    </message>
    <message>
        <source>Atenção! Código Natureza Rendimento %1 inválido ou não cadastrado.</source>
        <translation>Attention! Nature of income code %1 is invalid or not registered.</translation>
    </message>
    <message>
        <source>Atenção! A Natureza informada para este evento não pertente ao Grupo 19 - Pagamento a Beneficiário não Identificado – Retenção no recebimento!</source>
        <translation>Attention! The nature given for this event is not in Group 19 - Payment to Unidentified Beneficiary – Withholding on receipt!</translation>
    </message>
    <message>
        <source>Atenção! A Natureza informada para este evento não pertente ao Grupo 20 - Rendimentos a Pessoa Jurídica – Retenção no recebimento!</source>
        <translation>Attention! The nature given for this event is not in Group 20 - Income to Legal Entities – Withholding on receipt!</translation>
    </message>
    <message>
        <source>Atenção! O Responsável %1 inválido ou não cadastrado.</source>
        <translation>Attention! Responsible person %1 is invalid or not registered.</translation>
    </message>
    <message>
        <source>Atenção! O Responsável %1 Não está ativo.</source>
        <translation>Attention! Responsible person %1 is not active.</translation>
    </message>
    <message>
        <source>Atenção! O Responsável %1 Não é do tipo %2.</source>
        <translation>Attention! Responsible person %1 is not of type %2.</translation>
    </message>
    <message>
        <source>Pessoa Física</source>
        <translation>Individual</translation>
    </message>
    <message>
        <source>Atenção! Fonte Pagadora %1 inválida ou não cadastrada.</source>
        <translation>Attention! Paying source %1 is invalid or not registered.</translation>
    </message>
    <message>
        <source>Atenção! Fonte Pagadora %1 não é do tipo Pessoa Jurídica!</source>
        <translation>Attention! Paying source %1 is not a legal entity!</translation>
    </message>
    <message>
        <source>Atenção! Fonte Pagadora %1 Inativa!</source>
        <translation>Attention! Paying source %1 is inactive!</translation>
    </message>
    <message>
        <source>Atenção! Empresa %1 inválida ou não cadastrada.</source>
        <translation>Attention! Company %1 is invalid or not registered.</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Atenção! O Campo Empresa Deve ser informado!</source>
        <translation>Attention! The Company field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Natureza Rendimento Deve ser informado!</source>
        <translation>Attention! The Nature of Income field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Fato Gerador Deve ser informado!</source>
        <translation>Attention! The Taxable Event Date field must be given!</translation>
    </message>
    <message>
        <source>Atenção! A Data Fato Gerador deve estar compreendida no período de apuração.!</source>
        <translation>Attention! The taxable event date must fall within the assessment period!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Líquido Deve ser informado!</source>
        <translation>Attention! The Net Amount field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Líquido Deve ser maior que zero!</source>
        <translation>Attention! The Net Amount must be greater than zero!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Base IR Deve ser informado!</source>
        <translation>Attention! The Income Tax Base field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Base IR Deve ser maior que zero!</source>
        <translation>Attention! The Income Tax Base must be greater than zero!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor IR Deve ser informado!</source>
        <translation>Attention! The Income Tax field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor IR Deve ser maior que zero!</source>
        <translation>Attention! The Income Tax must be greater than zero!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Descrição Pagamento Deve ser informado!</source>
        <translation>Attention! The Payment Description field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Escrituração Contábil deve estar compreendida no Período da Apuração!</source>
        <translation>Attention! The bookkeeping date must fall within the assessment period!</translation>
    </message>
    <message>
        <source>Fonte Pagadora</source>
        <translation>Paying Source</translation>
    </message>
    <message>
        <source>Atenção! O Campo Fonte Pagadora Deve ser informado!</source>
        <translation>Attention! The Paying Source field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Data Recebimento Deve ser informado!</source>
        <translation>Attention! The Receipt Date field must be given!</translation>
    </message>
    <message>
        <source>Atenção! A Data do Recebimento deve estar compreendida no período de apuração.!</source>
        <translation>Attention! The receipt date must fall within the assessment period!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Bruto Deve ser informado!</source>
        <translation>Attention! The Gross Amount field must be given!</translation>
    </message>
    <message>
        <source>Atenção! O Campo Valor Bruto Deve ser maior que zero!</source>
        <translation>Attention! The Gross Amount must be greater than zero!</translation>
    </message>
    <message numerus="yes">
        <source>ATENÇÃO! %n linha(s) têm data de escrituração ou observação digitadas; confira-as depois da nova apuração.</source>
        <translation>
            <numerusform>WARNING! %n row(s) have a typed bookkeeping date or note; check them after the new assessment.</numerusform>
            <numerusform>WARNING! %n row(s) have a typed bookkeeping date or note; check them after the new assessment.</numerusform>
        </translation>
    </message>
    <message>
        <source>Apuração concluída.<byte value="xd"/>Linhas mantidas, com o que foi digitado: %1<byte value="xd"/>Documentos incluídos: %2<byte value="xd"/>Linhas removidas (documento não existe mais): %3</source>
        <translation>Assessment done.<byte value="xd"/>Rows kept, with what was typed: %1<byte value="xd"/>Documents added: %2<byte value="xd"/>Rows removed (document no longer exists): %3</translation>
    </message>
</context>
<context>
    <name>TPaginaServicosTomados</name>
    <message>
        <source>Serviços Tomados</source>
        <translation>Services Taken</translation>
    </message>
    <message>
        <source>R-2010 - Retenção Contribuição Previdenciária - Serviços Tomados</source>
        <translation>R-2010 - Social Security Withholding - Services Taken</translation>
    </message>
    <message>
        <source>Apurar</source>
        <translation>Assess</translation>
    </message>
    <message>
        <source>erros de envio</source>
        <translation>sending errors</translation>
    </message>
    <message>
        <source>ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.<byte value="xd"/>Caso existam alterações nos serviços já autorizados, o sistema enviará a Receita uma instrução para excluir as informações dos Serviços Tomados.<byte value="xd"/>Após apurar será necessário Reenviar as novas informações a Receita<byte value="xd"/>Deseja continuar?</source>
        <translation>ATTENTION! This event was already accepted by the Receita.<byte value="xd"/>If the accepted services changed, the system will send the Receita an instruction to delete the Services Taken information.<byte value="xd"/>After the assessment the new information must be sent to the Receita again<byte value="xd"/>Do you want to continue?</translation>
    </message>
    <message>
        <source>Deseja apurar as informações dos Serviços Tomados?</source>
        <translation>Do you want to assess the Services Taken information?</translation>
    </message>
    <message>
        <source>Apurar Serviços Tomados</source>
        <translation>Assess Services Taken</translation>
    </message>
    <message>
        <source>Reabrir Reinf</source>
        <translation>Reopen Reinf</translation>
    </message>
    <message>
        <source>Não foi possivel reabrir o Reinf na Receita.<byte value="xd"/>Segue abaixo o erro retornado.<byte value="xd"/></source>
        <translation>The Reinf could not be reopened at the Receita.<byte value="xd"/>The error returned follows.<byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>TRelatorioConferencia</name>
    <message>
        <source>Natureza</source>
        <translation>Nature</translation>
    </message>
    <message>
        <source>Estabelecimento</source>
        <translation>Establishment</translation>
    </message>
    <message>
        <source>Apurado</source>
        <translation>Assessed</translation>
    </message>
    <message>
        <source>Informado</source>
        <translation>Informed</translation>
    </message>
    <message>
        <source>Calculado</source>
        <translation>Calculated</translation>
    </message>
    <message>
        <source>Diferença</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Apuração Reinf - Conferência dos Totais da Receita</source>
        <translation>Reinf Assessment - Reconciliation of the Receita&apos;s Totals</translation>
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
        <translation>Identifier</translation>
    </message>
    <message>
        <source>Número Protocolo</source>
        <translation>Protocol Number</translation>
    </message>
    <message>
        <source>Data Transmissão</source>
        <translation>Transmission Date</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Evento:</source>
        <translation>Event:</translation>
    </message>
    <message>
        <source>Apuração Reinf - Protocolos de Autorização</source>
        <translation>Reinf Assessment - Authorization Protocols</translation>
    </message>
    <message>
        <source>Impressão de Protocolos</source>
        <translation>Protocol Printing</translation>
    </message>
</context>
<context>
    <name>U_Orvix</name>
    <message>
        <source>Exportar dados do grid</source>
        <translation>Export grid data</translation>
    </message>
    <message>
        <source>Arquivo já existe. Deseja substituí-lo?</source>
        <translation>File already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>Extensão de arquivo não suportada!</source>
        <translation>File extension not supported!</translation>
    </message>
    <message>
        <source>Exportação do grid concluída.</source>
        <translation>Grid export finished.</translation>
    </message>
    <message>
        <source>Gravando %1...</source>
        <translation>Writing %1...</translation>
    </message>
</context>
</TS>
